#pragma once
// Test support for the register's procedures (included only by *_test.cpp): keys and
// text typed in one list, the register and the remembered checks as comparable lines,
// and where a window landed on the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_rig.h"
#include "runtime/core/day_number.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {

inline constexpr std::uint16_t kKeyF2 = kKeyF1 + 1;

// A key by its code, or text typed character by character.
struct Press {
  Press(std::uint16_t key) : code(key) {}    // NOLINT: keys and texts mix in one list
  Press(const char* typed) : text(typed) {}  // NOLINT
  std::uint16_t code = 0;
  std::string text;
};

inline void press(AppRig& rig, const std::vector<Press>& presses) {
  for (const Press& p : presses) {
    if (p.text.empty()) {
      rig.keys({p.code});
    } else {
      rig.type(p.text);
    }
  }
}

inline std::string amount_text(double amount) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  return buffer;
}

// "type|number|m/d/yyyy|payee|check amount|deposit amount|mark|remark" of an entry.
inline std::string entry_line(const ReadEntry& e) {
  const CivilDate d = civil_date(e.date);
  return std::to_string(e.type) + "|" + std::to_string(e.number) + "|" + std::to_string(d.month) +
         "/" + std::to_string(d.day) + "/" + std::to_string(d.year) + "|" + e.payee + "|" +
         amount_text(e.check_amt) + "|" + amount_text(e.deposit_amt) + "|" + clip(e.reconcile) +
         "|" + e.remark;
}

// The register's entries in date order.
inline std::vector<std::string> register_lines(Tallywick& t) {
  std::vector<std::string> lines;
  for (const ReadEntry& e : read_entries(t)) lines.push_back(entry_line(e));
  return lines;
}

// One remembered check.
struct Remembered {
  std::string payee;
  double amount = 0;
  std::string remark{};
};

inline void add_remembered(Tallywick& t, const Remembered& r) {
  t.REM = RemRecord{};
  t.REM.PAYEE = r.payee;
  t.REM.CHECK_AMT = r.amount;
  t.REM.REMARK = r.remark;
  t.rem_file.add();
  EXPECT_EQ(t.rt.error_code(), 0) << t.rt.error_message();
}

// "payee|amount|remark" of every remembered check in payee order.
inline std::vector<std::string> remembered_lines(Tallywick& t) {
  std::vector<std::string> lines;
  for_each_record(t.rt, t.rem_file, kRemPayeeKey, [&] {
    lines.push_back(clip(t.REM.PAYEE.view()) + "|" + amount_text(t.REM.CHECK_AMT.get()) + "|" +
                    clip(t.REM.REMARK.view()));
    return true;
  });
  return lines;
}

// The display position of a window's row 1, column 1, found by a text the window shows
// at window row `row`, column `col`; {0, 0} when the screen does not show it.
inline std::pair<int, int> window_origin(const ScreenShot& shot, std::string_view text, int row,
                                         int col) {
  for (int r = 1; r <= 25; ++r) {
    const std::size_t at = shot.row(r).find(text);
    if (at != std::string::npos) return {r - row + 1, static_cast<int>(at) + 1 - col + 1};
  }
  return {0, 0};
}

// True when some screen the procedure showed while waiting for a key had text.
inline bool some_shot_shows(const AppRig& rig, std::string_view text) {
  for (std::size_t i = 0; i < rig.shot_count(); ++i) {
    for (int r = 1; r <= 25; ++r) {
      if (rig.shot(i).row(r).find(text) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace tw::app::testing
