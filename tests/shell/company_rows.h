#pragma once
// A second company "002" beside the demo company of a new installation, and the rows behind the
// globals that a company and its working year give the session: the default VAT code and its
// rate, the year's currency and its decimals, the dimensions, the customer lists' integration
// condition, the table names, the network retries and the fiscal warehouse. For the tests of
// the start-up and of the company and year switch.

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/session/configflags.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "shell/installation.h"
#include "tests/support/backend.h"

namespace companyrows {

// The installation's shared catalogs (the data tree of drive C).
inline const QString kAltro = QStringLiteral("C:\\VADIZA\\ALTRO\\");

// The year's row in the company's tbAnni (in euro), unless it is there.
inline void addYear(const testsupport::TempInstallation& inst, const QString& company, int year) {
  auto cn = inst.open(company + "ANNI.mdf");
  QSqlQuery q = cn->exec("SELECT ANNO FROM tbAnni WHERE ANNO = ?", {year});
  if (!q.next())
    cn->Execute("INSERT INTO tbAnni (ANNO, VALUTACOD, VALUTAPRDF) VALUES (?, 6, 'EURO')", {year});
}

// Company "002" under `base` ("C:\VADIZA\"): its catalogs with the default configuration rows,
// the years given, its name and the network drive `rete` in its row of tbDitte, the agency's
// settings file; its price decimals are 4. Returns its folder.
inline QString addCompany(const testsupport::TempInstallation& inst, const QString& base,
                          const QString& name, const QString& rete, const QList<int>& years) {
  const QString path = base + "DITTE\\DITTA002\\";
  platform::fs::makePath(path);
  for (const QString& catalog : shell::companyCatalogs()) inst.open(path + catalog + ".mdf");
  core::insertDefaultConfigRows(*inst.open(path + "ANNI.mdf"));
  for (int y : years) addYear(inst, path, y);
  {
    auto cn = inst.open(path + "CONTRATTI.mdf");
    core::insertDefaultConfigRows(*cn);
    cn->Execute("UPDATE tbConf SET NOMINATIVO = ?, NUMDECD = 4", {name});
  }
  inst.open(kAltro + "DITTE.mdf")
      ->Execute("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (2, ?, ?)", {name, rete});
  // The agency's settings file, as the demo company has one.
  platform::fs::makePath("C:\\VADIZA\\CONDIVISA\\DITTA002\\");
  QFile::copy(platform::fs::nativePath("C:\\VADIZA\\CONDIVISA\\DITTA001\\AgenziaConfig.ini"),
              platform::fs::nativePath("C:\\VADIZA\\CONDIVISA\\DITTA002\\AgenziaConfig.ini"));
  return path;
}

// A currency of the installation's tbValute, with its decimals.
inline void addCurrency(const testsupport::TempInstallation& inst, int code, const QString& name,
                        int decimals) {
  inst.open(kAltro + "VARIE.mdf")
      ->Execute(
          "INSERT INTO tbValute (CODICE, XXX, SIGLA, DECIMALI, EURO, EXTRAEURO) "
          "VALUES (?, ?, ?, ?, 1, 1)",
          {code, name, name.left(3), decimals});
}

// A VAT code of the installation's tbAlqIva.
inline void addVatCode(const testsupport::TempInstallation& inst, int code, const QString& type,
                       double rate, double nonDeductible) {
  inst.open(kAltro + "VARIE.mdf")
      ->Execute("INSERT INTO tbAlqIva (CODICE_IVA, TIPO, PERC_IVA, PERC_IND) VALUES (?, ?, ?, ?)",
                {code, type, rate, nonDeductible});
}

// What a company's rows hold for the globals it gives the session.
struct CompanyGlobals {
  int ivaCod;   // IVACOD of ANNI's tbConf
  bool fiscMg;  // FISCMG of ANNI's tbConf
  int dimCod;   // tbConf1 of ANNI
  int dimDes;
  const char* qryIntegrCF;
  const char* nomeTab1;  // NOMETAB1 of CONTRATTI's tbConf
  int reteTemp;          // RETETEMP of CONTRATTI's tbConf
  int valutaCod;         // currency of every year in tbAnni
  const char* valutaPrdf;
};

// Writes `g` into the rows of the company in folder `company`.
inline void writeCompanyGlobals(const testsupport::TempInstallation& inst, const QString& company,
                                const CompanyGlobals& g) {
  auto anni = inst.open(company + "ANNI.mdf");
  anni->Execute("UPDATE tbConf SET IVACOD = ?, FISCMG = ?", {g.ivaCod, g.fiscMg ? -1 : 0});
  anni->Execute("UPDATE tbConf1 SET DIMCOD = ?, DIMDES = ?, QRYINTEGRCF = ?",
                {g.dimCod, g.dimDes, QString(g.qryIntegrCF)});
  anni->Execute("UPDATE tbAnni SET VALUTACOD = ?, VALUTAPRDF = ?",
                {g.valutaCod, QString(g.valutaPrdf)});
  inst.open(company + "CONTRATTI.mdf")
      ->Execute("UPDATE tbConf SET NOMETAB1 = ?, RETETEMP = ?", {QString(g.nomeTab1), g.reteTemp});
}

// What loading a company whose rows hold `g` gives the session: those values, with the type,
// rate and non-deductible share of the VAT code, the decimals of the currency, and the
// fiscal-warehouse connection on the catalog `fiscalCatalog` while FISCMG is set (none else).
struct LoadedRates {
  const char* aliqIva;
  double percIva;
  double percInd;
  int numDec;
  const char* fiscalCatalog;
};

inline void expectLoaded(const CompanyGlobals& g, const LoadedRates& r) {
  const core::Session& s = core::session();
  EXPECT_EQ(s.IvaCod, g.ivaCod);
  // The type fills its 30 characters; a code without a rate has none.
  EXPECT_EQ(s.AliqIva, *r.aliqIva ? QString(r.aliqIva).leftJustified(30) : QString())
      << "type of the default VAT code";
  EXPECT_EQ(double(s.PercIva), r.percIva) << "rate of the default VAT code";
  EXPECT_EQ(double(s.PercInd), r.percInd);
  EXPECT_EQ(s.ValutaCod, g.valutaCod);
  EXPECT_EQ(s.ValutaPrdf, QString(g.valutaPrdf));
  EXPECT_EQ(s.NumDec, r.numDec) << "decimals of the year's currency";
  EXPECT_EQ(s.DimCod, g.dimCod);
  EXPECT_EQ(s.DimDes, g.dimDes);
  EXPECT_EQ(s.QryIntegrCF, QString(g.qryIntegrCF)) << "integration condition of the customer lists";
  EXPECT_EQ(s.NomeTab[0], QString(g.nomeTab1));
  EXPECT_EQ(s.ReteTemp, g.reteTemp);
  EXPECT_EQ(s.FiscMg, g.fiscMg);
  EXPECT_EQ(s.CnFiscMg ? s.CnFiscMg->DefaultDatabase().toUpper() : QString(),
            QString(r.fiscalCatalog))
      << "fiscal-warehouse connection";
}

}  // namespace companyrows
