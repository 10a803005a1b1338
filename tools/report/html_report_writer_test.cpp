// The page of the report: what it holds, in which form, and that it reaches for nothing
// outside itself.
#include "tools/report/html_report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "tools/report/html_text.h"
#include "tools/report/report_test_register.h"
#include "tools/report/svg_charts.h"

namespace tw::report {
namespace {

// The title holds angle brackets on purpose, so that each page built here also exercises the
// escaping. Without a limit the table shows every entry.
std::string page_of(const BalanceReport& r, std::optional<std::size_t> limit = std::nullopt) {
  std::ostringstream out;
  write_html_report(
      r,
      {.title = "Home <checking>", .source = "HOME.REG", .made = "today", .entries_limit = limit},
      out);
  return out.str();
}

std::string quarter_page() {
  return page_of(make_balance_report(testing::test_register(),
                                     {day_number(2026, 1, 1), day_number(2026, 3, 31)}));
}

// The rows of the entries tables, one string each.
std::vector<std::string> entry_rows(const std::string& page) {
  // Rows are cut out by plain text search, since the page writes no closing tr tags: a row runs up
  // to the next "<tr" or to the end of its table. The last row of each block therefore also
  // carries the closing tbody tag, and should be checked with find and not for equality.
  std::vector<std::string> rows;
  for (std::size_t start = page.find("<table class=entries>"); start != std::string::npos;
       start = page.find("<table class=entries>", start + 1)) {
    const std::size_t end = page.find("</table>", start);
    const std::string table = page.substr(start, end - start);
    // Starting the search at tbody steps over the heading's own row, which would otherwise count
    // as an entry in every block.
    for (std::size_t at = table.find("<tr", table.find("<tbody>")); at != std::string::npos;) {
      const std::size_t next = table.find("<tr", at + 1);
      rows.push_back(table.substr(at, next == std::string::npos ? next : next - at));
      at = next;
    }
  }
  return rows;
}

// Every reference a tag or the style sheet can make to something outside the page: the
// attributes that load or link, url() and @import. Returns what was found.
std::vector<std::string> outside_references(const std::string& page) {
  std::vector<std::string> found;
  const std::regex tag(R"(<([A-Za-z][A-Za-z0-9:-]*)([^>]*)>)");
  const std::regex attribute(R"(([A-Za-z:-]+)\s*=\s*("[^"]*"|'[^']*'|[^\s>]+))");
  // The tag's name has to match as a whole, so "a" does not catch "article". The use element is
  // missing on purpose: the chart uses it for shapes within the page, and its href is judged as an
  // attribute further down.
  const std::regex loading_tag(
      "^(script|link|img|image|iframe|frame|object|embed|base|form|"
      "audio|video|source|track|a|foreignobject)$",
      std::regex::icase);
  const std::regex linking_attribute(
      "^(src|srcset|href|xlink:href|action|formaction|poster|"
      "data|background|ping|cite|manifest)$",
      std::regex::icase);
  for (auto t = std::sregex_iterator(page.begin(), page.end(), tag); t != std::sregex_iterator();
       ++t) {
    const std::string name = (*t)[1];
    if (std::regex_match(name, loading_tag)) found.push_back("<" + name + ">");
    const std::string attrs = (*t)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      std::string value = (*a)[2];
      // The quotes are taken off first so that a leading # can be seen. An href of "#balance-line"
      // points into the page itself and passes, while "a.svg#b" is reported.
      if (value.front() == '"' || value.front() == '\'') value = value.substr(1, value.size() - 2);
      if (std::regex_match((*a)[1].str(), linking_attribute) && !value.starts_with("#")) {
        found.push_back((*a)[0]);
      }
    }
  }
  // The character after url( and an optional quote must not be #, so the chart's url(#below-zero)
  // passes and url(x.png) is caught.
  const std::regex css_reference(R"(url\(\s*['"]?[^#'"\s]|@import|@font-face)", std::regex::icase);
  for (auto m = std::sregex_iterator(page.begin(), page.end(), css_reference);
       m != std::sregex_iterator(); ++m) {
    found.push_back((*m)[0]);
  }
  // This looks at the whole text and not only at tags, so even a namespace address on an inline
  // svg element would fail the test.
  if (page.find("://") != std::string::npos) found.push_back("://");
  return found;
}

TEST(HtmlReportWriterTest, ThePageReachesForNothingOutsideItself) {
  const std::string page = quarter_page();
  EXPECT_EQ(outside_references(page), std::vector<std::string>{});
  // The checker itself finds each kind of reference.
  for (const char* outside :
       {"<img src=x.png>", "<link rel=stylesheet href=\"s.css\">", "<use href='a.svg#b'/>",
        "<p style=\"background:url(x.png)\">", "<style>@import 'x.css';</style>",
        "<script>1</script>", "<p>https://example.invalid</p>"}) {
    EXPECT_FALSE(outside_references(outside).empty()) << outside;
  }
  // The page forbids every fetch besides, and carries its text as UTF-8.
  EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""),
            std::string::npos);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>"));
  // is_clean_utf8 refuses control characters, line breaks among them, so these are taken out
  // before the check.
  EXPECT_TRUE(is_clean_utf8(std::regex_replace(page, std::regex("[\n\r]"), "")));
}

TEST(HtmlReportWriterTest, TheSummaryShowsTheFiguresOfThePeriod) {
  const std::string page = quarter_page();
  EXPECT_NE(page.find("<title>Home &lt;checking&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("From 2026-01-01 to 2026-03-31 · 10 entries"), std::string::npos);
  // The figures hang together: 600.00 + 1,450.50 - 1,428.99 = 621.51, and 621.51 + 480.00 -
  // 1,200.00 = -98.49, which is also the cleared deposits less the cleared debits. The 5
  // outstanding and 7 cleared entries make 12 and not the period's 10, because the reconcile part
  // also counts entries from before January.
  for (const char* card :
       {"Opening balance</span><span class=\"value\">600.00",
        "Money in</span><span class=\"value\">1,450.50",
        "Money out</span><span class=\"value\">1,428.99",
        "Closing balance</span><span class=\"value\">621.51",
        "Checkbook Balance:<td><td class=a>621.51",
        "Outstanding Checks and Debits:<td>+<td class=a>480.00",
        "Outstanding deposits and credits:<td>-<td class=a>1,200.00",
        "Bank Balance:<td><td class=\"a neg\">(98.49)",
        "Outstanding: 5 entries. Cleared: 7 entries, deposits 1,250.50, checks and debits "
        "1,348.99."}) {
    EXPECT_NE(page.find(card), std::string::npos) << card;
  }
  // The months' table and the payees, with the PC characters in UTF-8.
  EXPECT_NE(page.find("<tr><td>2026-01<td class=a>5<td class=a>250.50<td class=a>915.35<td "
                      "class=\"a neg\">(664.85)"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>4<td>Café Müller<span class=payee-bar style=\"width:3%\">"),
            std::string::npos);
}

TEST(HtmlReportWriterTest, EntriesShowNegativeBalancesInRedParenthesesAndMarkOutstanding) {
  const std::vector<std::string> rows = entry_rows(quarter_page());
  ASSERT_EQ(rows.size(), 10u);
  // The whole row is compared, so this fixes the order of the cells, the escaping of the remark
  // and the PC characters of the payee all at once.
  EXPECT_EQ(rows[2],
            "<tr class=o><td>2026-01-05<td>103<td>Café Müller<td>&lt;lunch&gt; &amp; tip"
            "<td class=a>(12.35)<td class=a>438.15<td>No<span class=pend>outstanding</span>\n");
  // The balance falls from 438.15 to -61.85 here. The amount has parentheses but no red class, the
  // balance has both, and the missing check number leaves an empty cell.
  EXPECT_EQ(rows[3],
            "<tr><td>2026-01-20<td><td>Withdrawal<td>ATM<td class=a>(500.00)"
            "<td class=\"a neg\">(61.85)<td>Yes\n");
  // The first 44 characters end just after the payee, so the remark is left out of the comparison.
  EXPECT_EQ(rows[6].substr(0, 44), "<tr class=o><td>2026-02-10<td><td>Deposit<td");
  EXPECT_NE(rows[6].find("<td class=a>1,200.00<td class=a>735.15"), std::string::npos);
}

TEST(HtmlReportWriterTest, TheTableCanBeLimitedToTheNewestEntries) {
  // A period with neither bound takes in all 13 entries of the test register.
  const BalanceReport r = make_balance_report(testing::test_register(), {});
  const std::string page = page_of(r, 3);
  const std::vector<std::string> rows = entry_rows(page);
  ASSERT_EQ(rows.size(), 3u);
  // The three newest entries still stand oldest first, from 2026-03-01 down to 2026-04-02.
  EXPECT_NE(rows[0].find("2026-03-01"), std::string::npos);
  EXPECT_NE(rows[2].find("2026-04-02"), std::string::npos);
  EXPECT_NE(page.find("The newest 3 of the period's 13 entries."), std::string::npos);
  // The summary and the chart still cover every entry.
  EXPECT_NE(page.find("Closing balance</span><span class=\"value\">721.51"), std::string::npos);
  // A limit of 0 is a real limit and not the same as none: no table is written at all.
  EXPECT_EQ(entry_rows(page_of(r, 0)).size(), 0u);
}

TEST(HtmlReportWriterTest, APeriodWithoutEntriesShowsItsBalanceAndALevelLine) {
  // The period falls in the gap between the entries of 2026-01-05 and 2026-01-20, so the balance
  // of 438.15 after the former carries through it unchanged.
  const std::string page = page_of(make_balance_report(
      testing::test_register(), {day_number(2026, 1, 6), day_number(2026, 1, 19)}));
  EXPECT_NE(page.find("No entries in this period."), std::string::npos);
  EXPECT_NE(page.find("Closing balance</span><span class=\"value\">438.15"), std::string::npos);
  EXPECT_NE(page.find("<polyline id=\"balance-line\""), std::string::npos);
  EXPECT_EQ(page.find("<section id=months>"), std::string::npos);
  EXPECT_NE(page.find("No money went out in this period."), std::string::npos);
  EXPECT_EQ(entry_rows(page).size(), 0u);
}

// The corners of the balance line as the page draws them.
std::size_t chart_points(const std::string& svg) {
  const std::size_t start = svg.find("<polyline id=\"balance-line\" points=\"");
  if (start == std::string::npos) return 0;
  // 36 is the length of the text searched for above, which puts from on the first coordinate; the
  // two must change together. Each corner is one "x,y" pair, so the commas count the corners.
  const std::size_t from = start + 36, end = svg.find('"', from);
  const std::string points = svg.substr(from, end - from);
  return static_cast<std::size_t>(std::count(points.begin(), points.end(), ','));
}

TEST(HtmlReportWriterTest, TheBalanceChartDrawsEveryStepAndRedBelowZero) {
  const BalanceReport r = make_balance_report(testing::test_register(), {});
  const std::string svg = balance_chart_svg(r);
  // Two corners for each of the 13 entries and two more make 28.
  EXPECT_EQ(chart_points(svg), 2 * 13u + 2);
  EXPECT_NE(svg.find("<use href=\"#balance-line\" class=\"balance negative\" "
                     "clip-path=\"url(#below-zero)\"/>"),
            std::string::npos);
  // Both ends of the axes are labelled: amounts on the left, dates below.
  EXPECT_NE(svg.find(">(500)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">1,000</text>"), std::string::npos);
  EXPECT_NE(svg.find(">2026-01</text>"), std::string::npos);
  EXPECT_NE(svg.find(">2026-04</text>"), std::string::npos);

  // 100,000 entries keep at most four corners per column.
  std::vector<app::RegisterEntry> many;
  for (int i = 0; i < 100000; ++i) {
    // Days stay within 1 to 28, so every month can hold them. Each month gets 250 entries and each
    // year 3,000; the last, number 99,999, falls in the fourth month of 2023.
    many.push_back(testing::make_entry({1990 + i / 3000, 1 + i / 250 % 12, 1 + i % 28, 0,
                                        i % 2 == 0 ? 2 : 3, "X", 1.0 + i % 97, "Yes", ""},
                                       static_cast<std::uint32_t>(i + 1)));
  }
  // The days repeat within a month as i grows, so the entries have to be put in date order first;
  // the stable sort keeps entries of one day in the order they were made.
  std::stable_sort(many.begin(), many.end(),
                   [](const auto& a, const auto& b) { return a.date() < b.date(); });
  const BalanceReport large = make_balance_report(many, {});
  const std::size_t points = chart_points(balance_chart_svg(large));
  // The lower bound catches a line thinned out too far, the upper one a line that is not thinned
  // enough.
  EXPECT_GT(points, 2u * kBalanceChartColumns);
  EXPECT_LE(points, 4u * kBalanceChartColumns);

  // The table comes in blocks of 500 rows, every entry in its place.
  const std::string page = page_of(large);
  const std::vector<std::string> rows = entry_rows(page);
  ASSERT_EQ(rows.size(), 100000u);
  EXPECT_NE(rows[0].find(">1990-01-01<"), std::string::npos);
  EXPECT_NE(rows[99999].find(">2023-04-28<"), std::string::npos);
  std::size_t blocks = 0;
  for (std::size_t at = page.find("<div class=rows"); at != std::string::npos;
       at = page.find("<div class=rows", at + 1)) {
    ++blocks;
  }
  // 100,000 rows at 500 to a block make 200 blocks.
  EXPECT_EQ(blocks, 200u);
}

}  // namespace
}  // namespace tw::report
