// The fiscal-code and VAT-number checks against codes whose check characters were computed
// by hand from the tax administration's tables (namesakes' codes with letters for digits
// included).

#include "core/values/fiscal.h"

#include <gtest/gtest.h>

#include "tests/support/printers.h"

namespace {

struct CfCase {
  const char* code;
  int expected;
};

class CheckCFTest : public ::testing::TestWithParam<CfCase> {};

TEST_P(CheckCFTest, TellsRightFromWrong) {
  EXPECT_EQ(core::CheckCF(QString::fromLatin1(GetParam().code)), GetParam().expected)
      << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CheckCFTest,
    ::testing::Values(
        // Right check letters.
        CfCase{"RSSMRA85T10A562S", -1}, CfCase{"BNCGPP70A01F205F", -1},
        CfCase{"VRDLCU92M45H501S", -1}, CfCase{"FRRNNA66C52L219P", -1},
        CfCase{"MRTLSN01E14D969B", -1}, CfCase{"CLMSFN78P63G273O", -1},
        CfCase{"GLLPLA55H09C351P", -1}, CfCase{"SPSNTN90S21F839G", -1},
        // Namesakes: the last digits replaced by letters (one, two, three, all seven).
        CfCase{"RSSMRA85T10A56NH", -1}, CfCase{"BNCGPP70A01F2LRL", -1},
        CfCase{"VRDLCU92M45HRLMQ", -1}, CfCase{"FRRNNASSCRNLNMVO", -1},
        // The last letter typed in lower case.
        CfCase{"RSSMRA85T10A562s", -1}, CfCase{"FRRNNASSCRNLNMVo", -1},
        // Wrong check letters.
        CfCase{"RSSMRA85T10A562Z", 0}, CfCase{"BNCGPP70A01F205M", 0}, CfCase{"VRDLCU92M45H501Z", 0},
        CfCase{"FRRNNA66C52L219W", 0}, CfCase{"MRTLSN01E14D969I", 0}, CfCase{"CLMSFN78P63G273V", 0},
        CfCase{"GLLPLA55H09C351W", 0}, CfCase{"SPSNTN90S21F839N", 0}, CfCase{"RSSMRA85T10A56NO", 0},
        CfCase{"BNCGPP70A01F2LRS", 0}, CfCase{"VRDLCU92M45HRLMX", 0}, CfCase{"FRRNNASSCRNLNMVV", 0},
        // A namesake's letter without the check letter following it.
        CfCase{"RSSMRA85T10A56NS", 0},
        // Two characters swapped in the body.
        CfCase{"RSSMRA58T10A562S", 0},
        // Blank codes are valid.
        CfCase{"", -1}, CfCase{"                ", -1}, CfCase{"   ", -1},
        // Length 15 and 17, and a right code with a blank around it.
        CfCase{"RSSMRA85T10A562", 0}, CfCase{"RSSMRA85T10A562SS", 0},
        CfCase{" RSSMRA85T10A562S", 0},
        // Characters without value in the tables before the check letter.
        CfCase{"rssmra85t10a562S", 0}, CfCase{"RSSMRA85T10A56 S", 0}, CfCase{"RSSMRA85T10A56-S", 0},
        CfCase{"RSSMRA85T10A562-", 0}));

struct PivaCase {
  const char* number;
  int expected;
  const char* after;  // the caller's text after the check
};

class CheckPivaTest : public ::testing::TestWithParam<PivaCase> {};

TEST_P(CheckPivaTest, TellsRightFromWrongAndTrims) {
  QString number = QString::fromLatin1(GetParam().number);
  EXPECT_EQ(core::CheckPiva(number), GetParam().expected) << GetParam().number;
  EXPECT_EQ(number, QString::fromLatin1(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, CheckPivaTest,
    ::testing::Values(
        // Right check digits.
        PivaCase{"01234567897", -1, "01234567897"}, PivaCase{"12345678903", -1, "12345678903"},
        PivaCase{"00000000000", -1, "00000000000"}, PivaCase{"99999999990", -1, "99999999990"},
        PivaCase{"02114950765", -1, "02114950765"}, PivaCase{"12820520372", -1, "12820520372"},
        PivaCase{"06773280158", -1, "06773280158"}, PivaCase{"01488160316", -1, "01488160316"},
        PivaCase{"05150410982", -1, "05150410982"}, PivaCase{"80001810482", -1, "80001810482"},
        PivaCase{"07432061252", -1, "07432061252"}, PivaCase{"55555555550", -1, "55555555550"},
        // Wrong check digits.
        PivaCase{"01234567890", 0, "01234567890"}, PivaCase{"12345678906", 0, "12345678906"},
        PivaCase{"00000000003", 0, "00000000003"}, PivaCase{"99999999993", 0, "99999999993"},
        PivaCase{"02114950768", 0, "02114950768"}, PivaCase{"12820520375", 0, "12820520375"},
        PivaCase{"06773280151", 0, "06773280151"}, PivaCase{"01488160319", 0, "01488160319"},
        PivaCase{"05150410985", 0, "05150410985"}, PivaCase{"80001810485", 0, "80001810485"},
        PivaCase{"07432061255", 0, "07432061255"}, PivaCase{"55555555553", 0, "55555555553"},
        // Every other last digit of a right number is wrong.
        PivaCase{"01234567891", 0, "01234567891"}, PivaCase{"01234567896", 0, "01234567896"},
        PivaCase{"01234567898", 0, "01234567898"},
        // Blanks around a right number: valid and trimmed.
        PivaCase{"  01234567897  ", -1, "01234567897"},
        PivaCase{"\t12345678903 ", -1, "12345678903"},
        // Blank numbers.
        PivaCase{"", -1, ""}, PivaCase{"     ", -1, ""},
        // Ten digits and a letter, ten or twelve digits, a blank inside.
        PivaCase{"0123456789A", 0, "0123456789A"}, PivaCase{"0123456789", 0, "0123456789"},
        PivaCase{"012345678970", 0, "012345678970"}, PivaCase{"01234 567897", 0, "01234 567897"}));

}  // namespace
