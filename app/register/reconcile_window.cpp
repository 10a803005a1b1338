/*
 * Shows the reconciliation figures in a window until a key is pressed. The constructor lays out
 * the fixed labels and four empty figures, keeping their ids; show_reconciliation opens the
 * screen, takes the numbers from the table and fills the figures in through those ids.
 */
#include "app/register/reconcile_window.h"

#include "app/shell/colours.h"
#include "app/shell/frame_texts.h"
#include "app/shell/money_figure.h"
#include "app/shell/tallywick.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// A figure's 11 columns at column 40 (money_figure.h: the sign and every digit).
Element figure(Cells row) { return display_element(row, 40, kFigureWidth, colour::kWindowText); }

}  // namespace

ReconcileWindow::ReconcileWindow() {
  using namespace colour;
  ScreenBuilder b = window.builder();
  // The signs in column 38 make the window read as a sum: a checkbook balance of 500.00, plus
  // 120.00 of outstanding debits, minus 200.00 of outstanding deposits, gives a bank balance of
  // 420.00.
  b.add_all({text_element(5, 8, "Press any key to return to the Register", kWindowText),
             text_element(7, 19, "Checkbook Balance:", kWindowText),
             text_element(9, 7, "Outstanding Checks and Debits:", kWindowText),
             text_element(9, 38, "+", kWindowText),
             text_element(11, 4, "Outstanding deposits and credits:", kWindowText),
             text_element(11, 38, "-", kWindowText),
             text_element(12, 40, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", kWindowText),
             text_element(13, 24, "Bank Balance:", kWindowText)});
  // Each figure shares its label's row (7, 9, 11, 13), so the two must move together.
  checkbook_balance = b.add(figure(7));
  outstanding_debits = b.add(figure(9));
  outstanding_deposits = b.add(figure(11));
  bank_balance = b.add(figure(13));
}

void show_reconciliation(Tallywick& t, ReconcileWindow& w, RegisterTable& table) {
  ScreenEngine& s = t.screen;
  s.open_screen(w.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  const Reconciliation r = table.reconcile();
  // The bank balance is worked out in REAL; each figure shows in cents, a negative one
  // in parentheses.
  const auto show = [&](ElementId figure, double value) {
    s.assign_display(figure.in(w.window.screen), figure_11(value, FigureStyle::kDollars));
  };
  show(w.checkbook_balance, r.checkbook_balance);
  show(w.outstanding_debits, r.outstanding_debits);
  show(w.outstanding_deposits, r.outstanding_deposits);
  show(w.bank_balance, r.bank_balance);
  // Holds the window open; without it the close below would follow at once. Which key was pressed
  // is ignored.
  s.wait_key();
  s.close_screen(w.window.screen);
}

}  // namespace tw::app
