#include "articles/module.h"

#include "articles/frmPrdArt.h"
#include "articles/frmSeekAF.h"

namespace articles {

void registerModule() {
  registerArticleWindow();
  registerArticleOpener();
  registerSupplierPricesWindow();
}

}  // namespace articles
