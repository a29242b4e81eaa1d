/*
 * Builds and prints the one-page order form. The fixed page text comes first, each non-empty line
 * indented six spaces, then a reference line made from the program's reference number and today's
 * date, then a form feed. PrintOrderForm shows the job's message window and hands the page builder
 * to PrintOnePiece, which runs the ready prompt, finds the port and sends the bytes.
 */
#include "print/order_form.h"

#include <cstdio>
#include <vector>

#include "print/print_control.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

// Columns 15-65, rows 7-18, the window the job screens of PrintOnePiece are drawn in.
constexpr Rect kJobWindow{15, 7, 65, 18};

// The page as written after the 6-space indent; "" is an empty line. The wording around the
// fixed lines is the maker's own (Corvanta is fictional, its numbers 555 numbers).
const std::vector<std::string> kPage = {
    "",
    "                   VOCATIX (TM) ORDER FORM",
    "                   ================================",
    "",
    "Please send me the latest edition of VOCATIX.  If I am not fully",
    "satisfied, I may return it within 30 days for a full refund of the",
    "purchase price.  Dealers, placement offices and college bookstores:",
    "ask for our dealer discount on orders of five copies or more.",
    "                                ----",
    "PRODUCT                           PRICE EACH  QUANTITY  EXTENDED PRICE",
    "=======                           ==========  ========  ==============",
    "",
    "VOCATIX job-search mailing program    $49.95  x ______  = $__________",
    "                                                ------      ----------",
    "",
    "Sales tax (California residents add 7.25%)               $__________",
    "                                                            ----------",
    "",
    "SUB-TOTAL                                                $__________",
    "                                                            ==========",
    "Shipping and handling: $4.00 for the first copy, $1.00 for",
    "each further copy (outside the U.S.A. $10.00 a copy)     $__________",
    "                                                            ----------",
    "",
    "TOTAL AMOUNT ENCLOSED                                    $__________",
    "                                                            ==========",
    "",
    "      I AM PAYING BY:  (Mark one box.  Please do not send cash.)",
    "      ===============                            ---",
    "      __                                  Prices may change without",
    "     |__|  MONEY ORDER                    notice.",
    "      __                                  VOCATIX is a trademark of",
    "     |__|  PERSONAL CHECK                 Corvanta.",
    "      __                                  Copyright Corvanta.",
    "     |__|  COLLEGE PURCHASE ORDER         All rights reserved.",
    "      __           __",
    "     |__|  VISA   |__|  M/CARD  # ____________________, EXP ______",
    "",
    "     NAME ON CARD: ____________________  SIGNATURE: ______________",
    "     (Exact name and signature required for credit card purchases)",
    "",
    "     SHIP TO:  (Please print legibly in ALL-CAPITALS)",
    "     ========",
    "     YOUR NAME: __________________________________________________",
    "",
    "     NAME OF CO./ORG./COLLEGE: ___________________________________",
    "",
    "     ADDRESS: ____________________________________________________",
    "",
    "     _________________________________   PHONE: (    ) ___________",
    "",
    "     FAX: (    ) ___________      TODAY'S DATE: __________________",
    "",
    "Make your check or money order payable to Corvanta and mail this",
    "form with your payment to the address below.",
    "",
    "Corvanta, 1450 Lakeview Parkway, Suite 210, Fairmont, OH 43999",
    "Orders: (555) 555-0142    Telephone: (555) 555-0143    Fax: (555) 555-0144",
    "",
};

}  // namespace

std::string OrderFormPage(int32_t reference, const Date& today) {
  std::string page;
  // Empty entries stay empty instead of getting six blanks, so blank lines carry no trailing
  // spaces; every line ends in CR LF.
  for (const std::string& line : kPage) page += (line.empty() ? "" : "      " + line) + "\r\n";
  char date[16];
  // Month, day and year in that order, each reduced modulo 100 and zero-padded: month 7 and day 9
  // give "0709", followed by the year's last two digits.
  std::snprintf(date, sizeof date, "%02d%02d%02d", today.month % 100, today.day % 100, today.year % 100);
  // Reference 1234 gives "Your Reference #: 3.1-1234-" followed by the six date digits, after the
  // page's last empty line.
  page += "      Your Reference #: 3.1-" + std::to_string(reference) + "-" + date + "\r\n";
  // The page ends with the form feed alone, no CR LF after it.
  return page + static_cast<char>(kFormFeed);
}

void PrintOrderForm(Program& program) {
  Screen& screen = program.screen();
  // Held for the whole call, so every screen of PrintOnePiece is drawn inside this window.
  MessageWindow window(screen, kJobWindow);
  screen.SetCursorShape(CursorShape::Hidden);
  // The lambda reads the reference number and the date only when PrintOnePiece calls it, after the
  // ready prompt and once a port is open.
  PrintOnePiece(program, "order-form",
                [&program] { return OrderFormPage(program.ReferenceNumber, program.clock.Today()); });
}

}  // namespace vx
