/*
 * Runs the registration functions of the article parts one after another: the table declarations
 * first, then the windows, sheets, openers and operations. It keeps no state and checks no result,
 * so a part added to this module takes effect here only once its own call joins the list.
 */
#include "articles/module.h"

#include "articles/frmPrdArt.h"
#include "articles/frmPrdArtC.h"
#include "articles/frmPrdArtL.h"
#include "articles/frmPrdArtVR.h"
#include "articles/frmPrdArtXX.h"
#include "articles/frmPrdDB.h"
#include "articles/frmPrdUV.h"
#include "articles/frmProdArtDis.h"
#include "articles/frmSeekAF.h"
#include "articles/frmSeekAQ.h"
#include "articles/frmSeekImg.h"
#include "articles/frmSeekLC.h"
#include "articles/frmSeekSt.h"
#include "articles/schema.h"

namespace articles {

void registerModule() {
  registerSchema();
  registerArticleWindow();
  registerArticleOpener();
  registerSupplierPricesWindow();
  registerCustomerPricesWindow();
  registerPurchaseWindow();
  registerStockLotsWindow();
  registerLastSalesWindow();
  registerArticleCalculation();
  registerArticleListings();
  registerAccountingSheet();
  registerQuantityListsWindow();
  registerPropertiesWindow();
  registerPictureWindow();
  registerDrawingSheet();
  registerUserSheet();
  registerExtraDataWindow();
}

}  // namespace articles
