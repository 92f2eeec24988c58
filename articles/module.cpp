#include "articles/module.h"

#include "articles/frmPrdArt.h"

namespace articles {

void registerModule() {
  registerArticleWindow();
  registerArticleOpener();
}

}  // namespace articles
