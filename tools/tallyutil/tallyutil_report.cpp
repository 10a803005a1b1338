/*
 * Writes a balance report on one register as an HTML page. The options are checked before the
 * register is opened; its entries are then read through a read-only session, worked into a report
 * for the chosen period and written out. read_options and write_page return an empty string for
 * success and a message otherwise, which report_command prints before it returns 2 for bad
 * arguments or a file it does not take, or 1 when reading or writing fails.
 */
#include "tools/tallyutil/tallyutil_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "tools/report/balance_report.h"
#include "tools/report/html_report_writer.h"
#include "tools/report/html_text.h"
#include "tools/tallyutil/tallyutil_register_read.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

struct ReportArgs {
  std::string file;
  std::string html;
  // A day of 0 at either end means that end was not given.
  report::ReportPeriod period;
  std::optional<std::string> title;
  std::optional<std::size_t> entries;
};

// A count of entries: digits only, at most nine of them.
std::optional<std::size_t> parse_count(const std::string& text) {
  // Nine digits reach at most 999999999, which fits in 32 bits, so the sum below needs no overflow
  // check.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// True for a file name ending in ".html" or ".htm" in any letter case: the page never
// takes the place of a register, a key file or any other file of the program.
bool is_page_name(const std::string& path) {
  std::string lower = path;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Only the last path component counts, so "x.html/" is refused, its file name being empty. The
  // size tests below also refuse a bare ".html" or ".htm".
  const std::string name = std::filesystem::path(lower).filename().string();
  return (name.size() > 5 && name.ends_with(".html")) ||
         (name.size() > 4 && name.ends_with(".htm"));
}

// Reads the options into *a. Returns "" when they are sound, else what is wrong.
std::string read_options(const ParsedOptions& options, ReportArgs* a) {
  // The caller must have made sure that there is at least one operand.
  a->file = options.operands[0];
  a->html = options.value("html");
  // Catches both a missing --html and an empty "--html=".
  if (a->html.empty()) return "--html OUT.html names the page to write";
  if (!is_page_name(a->html)) {
    return "--html \"" + shown(a->html) + "\": the page's name must end in .html or .htm";
  }
  // Pairs each option name with the field it fills, so both dates go through the same check.
  // parse_date returns 0 for text it rejects, which is why 0 can also stand for an absent date.
  for (auto [name, day] : {std::pair{"from", &a->period.from}, {"to", &a->period.to}}) {
    if (!options.given(name)) continue;
    const std::string value = options.value(name);
    *day = report::parse_date(value);
    if (*day == 0) {
      return std::string("--") + name + " \"" + shown(value) +
             "\": not a date (YYYY-MM-DD from 1801-01-01 to 2099-12-31)";
    }
  }
  // Compared only when both ends were given. Equal dates pass and make a period of one day.
  if (a->period.from != 0 && a->period.to != 0 && a->period.to < a->period.from) {
    return "--to " + report::date_text(a->period.to) + " is before --from " +
           report::date_text(a->period.from);
  }
  if (options.given("title")) {
    a->title = options.value("title");
    if (!report::is_clean_utf8(*a->title)) {
      return "--title: not UTF-8 text without control characters";
    }
  }
  if (options.given("entries")) {
    a->entries = parse_count(options.value("entries"));
    // Separates a rejected count from an option that was not given, which also leaves entries
    // empty but never gets here.
    if (!a->entries) {
      return "--entries \"" + shown(options.value("entries")) + "\": not a count of entries";
    }
  }
  return "";
}

std::string now_text() {
  const LocalDateTime t = HostClock().now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

// Writes the page to a file beside path and moves it onto path once it is whole.
// Returns "" on success, else what failed (the half-written file is removed).
std::string write_page(const std::string& path, const report::BalanceReport& r,
                       const report::HtmlReportOptions& options) {
  namespace fs = std::filesystem;
  // Lying in the same directory as the page, the partial file can be renamed onto it without
  // crossing file systems.
  const std::string part = path + ".part";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (out) {
      write_html_report(r, options, out);
      // Pushes out buffered text so that a failed write shows in the stream's state when it is
      // tested next.
      out.flush();
    }
    // Reached with a failed stream both when the file could not be opened and when writing broke
    // off.
    if (!out) {
      std::error_code ec;
      fs::remove(part, ec);
      return "cannot write " + shown(part);
    }
  }
  std::error_code ec;
  // The rename replaces an earlier page of that name; until then a failure leaves the earlier page
  // as it was.
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    return "cannot write " + shown(path) + ": " + ec.message();
  }
  return "";
}

}  // namespace

int report_command(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
  ReportArgs a;
  if (std::string why = read_options(options, &a); !why.empty()) {
    err << "tallyutil report: " << why << "\n";
    return kExitUsage;
  }
  std::string error;
  std::unique_ptr<Session> s = Session::make(a.file, &error, Access::kReadOnly);
  if (!s) {
    err << "tallyutil: " << shown(error) << "\n";
    return kExitUsage;
  }
  // The kind is checked before anything is read, as read_register_entries treats the file as a
  // register.
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: report works on register files (.REG) only\n";
    return kExitUsage;
  }
  std::vector<report::RegisterEntry> entries;
  if (!read_register_entries(*s, &entries, &error)) {
    err << error << "\n";
    return kExitProblem;
  }
  const report::BalanceReport r = report::make_balance_report(entries, a.period);
  report::HtmlReportOptions page;
  // Without --title the page is headed by the register's own name, the same text that is given as
  // its source.
  page.title = a.title.value_or(report::pc_field_text(s->dos_name()));
  page.source = report::pc_field_text(s->dos_name());
  page.made = now_text();
  page.entries_limit = a.entries;
  if (std::string why = write_page(a.html, r, page); !why.empty()) {
    err << "tallyutil: " << why << "\n";
    return kExitProblem;
  }
  // Printed only once the page is in place, so this line on the output means the file was written.
  out << shown(a.html) << ": " << r.entries.size()
      << (r.entries.size() == 1 ? " entry" : " entries") << ", closing balance "
      << report::money_text(r.summary.closing) << "\n";
  return 0;
}

}  // namespace tw::tallyutil
