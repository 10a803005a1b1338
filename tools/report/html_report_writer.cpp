/*
 * Writes the report page as one stream of HTML, section by section, from figures already worked
 * out in the BalanceReport; little is computed here beyond each month's net, the widths of the
 * payee bars and the ranges of rows. write_html_report calls the section writers in page order,
 * and each opens and closes its own section or leaves it out when it has nothing to draw. Text
 * from the register and the options passes through html_escaped, while labels and chart markup go
 * out as they stand. Closing tags of cells and rows are omitted, as HTML allows, and the class
 * names must match the selectors in kStyle.
 */
#include "tools/report/html_report_writer.h"

#include <algorithm>

#include "tools/report/html_text.h"
#include "tools/report/svg_charts.h"

namespace tw::report {

namespace {

// The page's whole style sheet. Screen first; below 40em wide (a phone) each entry
// folds into a block of three lines; for print the page keeps rows, charts and the
// summary whole and prints its colours.
constexpr const char* kStyle = R"css(
:root{color-scheme:light;--ink:#1d232b;--muted:#5b6570;--line:#dde2e7;--neg:#c0172b;
--in:#1e7b45;--out:#b4532a;--accent:#1f5fa8;--pending:#fff3cf}
*{box-sizing:border-box}
body{margin:0 auto;max-width:72em;padding:1em;color:var(--ink);background:#fff;
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",Arial,sans-serif}
h1{font-size:1.6em;margin:.2em 0}
h2{font-size:1.2em;margin:1.6em 0 .5em;padding-bottom:.2em;border-bottom:2px solid var(--line)}
p{margin:.3em 0}
.muted,.period{color:var(--muted)}
.a,.value{font-variant-numeric:tabular-nums;white-space:nowrap}
.a{text-align:right}
.neg{color:var(--neg)}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(11em,1fr));gap:.6em;margin:1em 0}
.card{border:1px solid var(--line);border-radius:.4em;padding:.5em .8em}
.card .label{display:block;color:var(--muted);font-size:.85em}
.card .value{display:block;font-size:1.45em;font-weight:600}
table{border-collapse:collapse;width:100%}
th,td{padding:.25em .5em;border-bottom:1px solid var(--line);text-align:left;vertical-align:top}
th{font-size:.85em;color:var(--muted);font-weight:600}
th.a{text-align:right}
table.reconcile{max-width:36em}
table.reconcile td:first-child{width:100%}
table.reconcile tr.total td{border-top:2px solid var(--ink);font-weight:600}
.scroll{overflow-x:auto}
svg.chart{display:block;width:100%;height:auto;margin:.4em 0}
.chart text{font-size:15px;fill:var(--muted)}
.grid line{stroke:var(--line)}
.grid text{text-anchor:end}
.dates line{stroke:var(--muted)}
.dates text{text-anchor:middle}
.zero{stroke:var(--ink);stroke-width:1.2}
.balance{fill:none;stroke:var(--accent);stroke-width:2;stroke-linejoin:round}
.balance.negative{stroke:var(--neg)}
rect.in,.key.in{fill:var(--in);background:var(--in)}
rect.out,.key.out{fill:var(--out);background:var(--out)}
.key{display:inline-block;width:.8em;height:.8em;border-radius:.15em;margin:0 .3em 0 .8em}
.line-key{display:inline-block;width:1.4em;height:0;border-top:3px solid var(--accent);
vertical-align:middle;margin:0 .3em 0 .8em}
.line-key.neg{border-color:var(--neg)}
.payee-bar{display:block;height:.45em;margin-top:.2em;border-radius:.2em;background:var(--out)}
.rows{content-visibility:auto}
.rows+.rows thead{display:none}
table.entries{table-layout:fixed}
table.entries col.d{width:7.2em}
table.entries col.n{width:4.2em}
table.entries col.r{width:24%}
table.entries col.a{width:7.6em}
table.entries col.b{width:8.2em}
table.entries col.m{width:9.6em}
table.entries td{overflow-wrap:anywhere}
table.entries td:first-child,table.entries td:last-child{white-space:nowrap}
table.entries tr.o{background:var(--pending)}
.pend{font-size:.75em;font-weight:600;text-transform:uppercase;letter-spacing:.03em;
color:#7a5400;margin-left:.3em}
footer{margin-top:2em;color:var(--muted);font-size:.85em}
@media (max-width:40em){
body{padding:.6em;font-size:14px}
.chart text{font-size:26px}
.dates g:nth-child(even){display:none}
table.entries,table.entries tbody{display:block}
table.entries colgroup,table.entries thead{display:none}
table.entries tr{display:grid;grid-template-columns:auto 1fr auto;gap:0 .6em;
padding:.35em .2em;border-bottom:1px solid var(--line)}
table.entries td{padding:0;border:0}
table.entries td:nth-child(1){grid-area:1/1}
table.entries td:nth-child(2){grid-area:1/2;color:var(--muted)}
table.entries td:nth-child(2):not(:empty)::before{content:"No. "}
table.entries td:nth-child(3){grid-area:2/1/3/3;font-weight:600}
table.entries td:nth-child(4){grid-area:3/1/4/3;color:var(--muted)}
table.entries td:nth-child(5){grid-area:1/3}
table.entries td:nth-child(6){grid-area:2/3}
table.entries td:nth-child(7){grid-area:3/3;text-align:right}
}
@page{margin:12mm 10mm}
@media print{
body{max-width:none;padding:0;font-size:9pt}
.scroll{overflow:visible}
.chart text{font-size:14px}
.whole,.cards,svg.chart,table.reconcile{break-inside:avoid}
h2{break-after:avoid}
tr{break-inside:avoid}
thead,.rows+.rows thead{display:table-header-group}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
)css";

// An amount's cell, in red when below zero.
std::string money_cell(std::int64_t cents) {
  // The cell is opened here, so callers must not write a td of their own before it. Two class
  // names need quotes around the attribute; a single one does not.
  return std::string(cents < 0 ? "<td class=\"a neg\">" : "<td class=a>") + money_text(cents);
}

// A bound of 0 means the period is open on that side. With only a start the text reads "From
// 2026-01-01 to the last entry"; with neither bound the stand-alone sentence replaces both halves.
std::string period_text(const BalanceReport& r) {
  const std::string from = r.period.from != 0 ? date_text(r.period.from) : "the first entry";
  const std::string to = r.period.to != 0 ? date_text(r.period.to) : "the last entry";
  if (r.period.from == 0 && r.period.to == 0) return "Every entry of the register";
  return "From " + from + " to " + to;
}

// Only exactly 1 takes the singular, so an empty period reads "0 entries".
std::string count_text(std::size_t n, const char* one, const char* many) {
  return count_digits(n) + " " + (n == 1 ? one : many);
}

// The label is written unescaped and must therefore be fixed text that is valid HTML; the note is
// escaped. An empty note leaves out its whole span, so the card gets no blank third line.
void write_card(std::ostream& out, const char* label, std::int64_t cents, const std::string& note) {
  out << "<div class=card><span class=label>" << label << "</span><span class=\"value"
      << (cents < 0 ? " neg" : "") << "\">" << money_text(cents) << "</span>";
  if (!note.empty()) out << "<span class=\"label\">" << html_escaped(note) << "</span>";
  out << "</div>\n";
}

void write_summary(const BalanceReport& r, std::ostream& out) {
  const BalanceSummary& s = r.summary;
  out << "<section id=summary class=whole>\n<h2>Summary</h2>\n<div class=cards>\n";
  write_card(out, "Opening balance", s.opening,
             r.period.from != 0 ? "before " + date_text(r.period.from) : "");
  write_card(out, "Money in", s.money_in, count_text(s.deposits, "deposit", "deposits"));
  write_card(out, "Money out", s.money_out,
             count_text(s.debits, "check, withdrawal or charge", "checks, withdrawals, charges"));
  write_card(out, "Closing balance", s.closing,
             r.period.to != 0 ? "after " + date_text(r.period.to) : "");
  out << "</div>\n";

  // The middle column holds the sign with which each figure enters the sum: 621.51 + 480.00 -
  // 1,200.00 gives a bank balance of -98.49. The last row leaves that column empty and lets
  // money_cell open the third cell, so a bank balance below zero turns red. These figures run up
  // to the period's end and take no account of its start, unlike the cards above.
  out << "<h2>Reconcile</h2>\n<p class=muted>As the register's reconcile window works it out, "
      << (r.period.to != 0 ? "over every entry up to " + date_text(r.period.to)
                           : std::string("over every entry"))
      << ".</p>\n<table class=reconcile>\n"
      << "<tr><td>Checkbook Balance:<td><td class=a>" << money_text(s.checkbook_balance)
      << "\n<tr><td>Outstanding Checks and Debits:<td>+<td class=a>"
      << money_text(s.outstanding_debits)
      << "\n<tr><td>Outstanding deposits and credits:<td>-<td class=a>"
      << money_text(s.outstanding_deposits) << "\n<tr class=total><td>Bank Balance:<td>"
      << money_cell(s.bank_balance) << "\n</table>\n"
      << "<p class=muted>Outstanding: " << count_text(s.outstanding_entries, "entry", "entries")
      << ". Cleared: " << count_text(s.cleared_entries, "entry", "entries") << ", deposits "
      << money_text(s.cleared_deposits) << ", checks and debits " << money_text(s.cleared_debits)
      << ".</p>\n</section>\n";
}

void write_balance_chart(const BalanceReport& r, std::ostream& out) {
  const std::string svg = balance_chart_svg(r);
  // The chart is drawn before anything is written, so that an empty result drops the heading and
  // the key along with it.
  if (svg.empty()) return;
  out << "<section id=balance class=whole>\n<h2>Running balance</h2>\n<p class=muted>"
      << "The balance after every entry, from " << date_text(r.first_day) << " to "
      << date_text(r.last_day)
      << ".<span class=line-key></span>balance<span class=\"line-key neg\"></span>below "
         "zero</p>\n"
      << svg << "</section>\n";
}

void write_months(const BalanceReport& r, std::ostream& out) {
  if (r.entries.empty()) return;  // nothing came in or went out
  out << "<section id=months>\n<div class=whole>\n<h2>Money in and out by month</h2>\n<p "
         "class=muted><span class=\"key in\"></span>money in<span class=\"key "
         "out\"></span>money out</p>\n"
      << month_bars_svg(r) << "</div>\n<div class=scroll><table class=months>\n"
      << "<thead><tr><th>Month<th class=a>Entries<th class=a>In<th class=a>Out<th "
         "class=a>Net</thead>\n<tbody>\n";
  for (const MonthTotals& m : r.months) {
    // Year 0 marks the group of entries that carry no date, for which month_text would print a
    // meaningless month. The net comes from money_cell, which opens its own cell: 250.50 in and
    // 915.35 out shows as (664.85) in red.
    out << "<tr><td>" << (m.year == 0 ? "no date" : month_text(m.year, m.month)) << "<td class=a>"
        << count_digits(m.entries) << "<td class=a>" << money_text(m.money_in) << "<td class=a>"
        << money_text(m.money_out) << money_cell(m.money_in - m.money_out) << "\n";
  }
  out << "</tbody>\n</table></div>\n</section>\n";
}

void write_payees(const BalanceReport& r, std::ostream& out) {
  out << "<section id=payees class=whole>\n<h2>Top payees by money out</h2>\n";
  // This must return before the table is begun, because front() below needs at least one payee.
  if (r.top_payees.empty()) {
    out << "<p class=muted>No money went out in this period.</p>\n</section>\n";
    return;
  }
  out << "<table class=payees>\n<thead><tr><th>#<th>Payee<th class=a>Entries<th "
         "class=a>Money out</thead>\n<tbody>\n";
  // The first payee's total is the full width of the bars, so top_payees has to come with the
  // largest total first; a larger one further down would get a bar of more than 100%.
  const double most = static_cast<double>(r.top_payees.front().money_out);
  for (std::size_t i = 0; i < r.top_payees.size(); ++i) {
    const PayeeTotal& p = r.top_payees[i];
    // Adding 0.5 before the cast rounds to the nearest percent: 12.50 against a largest total of
    // 500.00 is 2.5%, which becomes 3%.
    const int percent = static_cast<int>(100.0 * static_cast<double>(p.money_out) / most + 0.5);
    out << "<tr><td>" << i + 1 << "<td>" << html_escaped(p.payee)
        << "<span class=payee-bar style=\"width:" << percent << "%\"></span><td class=a>"
        << count_digits(p.entries) << "<td class=a>" << money_text(p.money_out) << "\n";
  }
  out << "</tbody>\n</table>\n</section>\n";
}

// The seven cells must keep the order of the columns and headings in write_entries. The style
// sheet for phones also places them by their position in the row, so moving, adding or dropping a
// cell means changing the nth-child rules too.
void write_entry_row(const ReportEntry& e, std::ostream& out) {
  const RegisterEntry& entry = e.entry;
  const std::string mark = pc_field_text(entry.record.RECONCILE.view());
  out << (entry.outstanding() ? "<tr class=o><td>" : "<tr><td>") << date_text(entry.date())
      << "<td>";
  // An entry without a check number leaves the cell truly empty, with not even a space, because
  // the phone layout puts "No. " in front of every second cell that is not :empty.
  if (entry.check_number() != 0) out << entry.check_number();
  // Register fields are padded PC text, so pc_field_text trims them and turns them into UTF-8
  // before html_escaped sees them. The amount stays uncoloured even when it is negative; only the
  // balance goes through money_cell.
  out << "<td>" << html_escaped(pc_field_text(entry.record.PAYEE.view())) << "<td>"
      << html_escaped(pc_field_text(entry.record.REMARK.view())) << "<td class=a>"
      << money_text(entry.signed_cents()) << money_cell(e.balance) << "<td>" << html_escaped(mark);
  if (entry.outstanding()) out << "<span class=pend>outstanding</span>";
  out << "\n";
}

// The entries table comes in blocks of this many rows, each a table of its own that the
// browser lays out only when it comes into view (content-visibility): a browser lays out
// one table of 100,000 rows in many seconds, a block of them in a moment.
constexpr std::size_t kRowsPerBlock = 500;

void write_entries(const BalanceReport& r, const HtmlReportOptions& options, std::ostream& out) {
  const std::size_t total = r.entries.size();
  // Without a limit every entry is shown, and a limit above the total is cut down to it, which
  // keeps total - shown below from wrapping around.
  const std::size_t shown = std::min(total, options.entries_limit.value_or(total));
  out << "<section id=entries>\n<h2>Entries</h2>\n<p class=muted>";
  if (shown < total) {
    out << "The newest " << count_digits(shown) << " of the period's " << count_digits(total)
        << " entries. ";
  } else {
    out << count_text(total, "entry", "entries") << ". ";
  }
  out << "Money out and balances below zero are in parentheses; outstanding entries (not "
         "cleared by the bank) are shaded and marked.</p>\n";
  if (shown == 0) {
    out << "</section>\n";
    return;
  }
  // The newest entries are taken from the end of the list, so entries must run from oldest to
  // newest. With 13 entries and 3 shown the loop starts at index 10; with 1,200 shown it writes
  // blocks of 500, 500 and 200 rows.
  for (std::size_t first = total - shown; first < total; first += kRowsPerBlock) {
    const std::size_t end = std::min(total, first + kRowsPerBlock);
    // Until a block is laid out the browser reserves this height for it, here 2em a row or 1000em
    // for a full block, which keeps the scroll bar roughly right. With auto it uses the real
    // height once it has seen it.
    out << "<div class=rows style=\"contain-intrinsic-size:auto " << 2 * (end - first)
        << "em\">\n<table class=entries>\n<colgroup><col class=d><col class=n><col class=p><col "
           "class=r><col class=a><col class=b><col class=m></colgroup>\n"
        << "<thead><tr><th>Date<th>No.<th>Payee<th>Remark<th class=a>Amount<th "
           "class=a>Balance<th>Mark</thead>\n<tbody>\n";
    for (std::size_t i = first; i < end; ++i) write_entry_row(r.entries[i], out);
    out << "</tbody>\n</table>\n</div>\n";
  }
  out << "</section>\n";
}

}  // namespace

void write_html_report(const BalanceReport& r, const HtmlReportOptions& options,
                       std::ostream& out) {
  const std::string title = html_escaped(options.title);
  // The charset comes first in the head, since browsers look for it only near the start of a page.
  // The policy has to allow inline styles, because the style sheet, the payee bars and the row
  // blocks depend on them; everything else stays forbidden.
  out << "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n"
      << "<meta http-equiv=Content-Security-Policy content=\"default-src 'none'; style-src "
         "'unsafe-inline'\">\n"
      << "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"
      << "<title>" << title << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
      << "<header>\n<h1>" << title << "</h1>\n<p class=period>" << period_text(r) << " · "
      << count_text(r.entries.size(), "entry", "entries") << "</p>\n</header>\n";
  write_summary(r, out);
  // The sections that follow still run for an empty period: the months leave themselves out, and
  // the payees and entries say that there is nothing to list.
  if (r.entries.empty()) out << "<p>No entries in this period.</p>\n";
  write_balance_chart(r, out);
  write_months(r, out);
  write_payees(r, out);
  write_entries(r, options, out);
  out << "<footer>Made by tallyutil " << TALLYWICK_VERSION << " from "
      << html_escaped(options.source);
  if (!options.made.empty()) out << " on " << html_escaped(options.made);
  out << ".</footer>\n</body>\n</html>\n";
}

}  // namespace tw::report
