#include "app/register/register_texts.h"

#include <algorithm>

namespace tw::app {
namespace {

template <std::size_t N>
void copy_upper(std::string_view from, std::array<char, N>& to) {
  to.fill(' ');
  const std::size_t n = std::min(from.size(), N);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    to[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

}  // namespace

void RegisterTexts::keep(std::int32_t record_no, const RegRecord& record) {
  if (record_no < 1) return;
  const auto at = static_cast<std::size_t>(record_no - 1);
  if (at >= by_record_.size()) {
    Texts blank;
    blank.payee.fill(' ');
    blank.remark.fill(' ');
    by_record_.resize(at + 1, blank);
  }
  copy_upper(record.PAYEE.view(), by_record_[at].payee);
  copy_upper(record.REMARK.view(), by_record_[at].remark);
}

const RegisterTexts::Texts& RegisterTexts::texts(std::int32_t record_no) const {
  static const Texts kBlank = [] {
    Texts t;
    t.payee.fill(' ');
    t.remark.fill(' ');
    return t;
  }();
  if (record_no < 1 || static_cast<std::size_t>(record_no) > by_record_.size()) return kBlank;
  return by_record_[static_cast<std::size_t>(record_no - 1)];
}

std::string_view RegisterTexts::payee(std::int32_t record_no) const {
  const Texts& t = texts(record_no);
  return {t.payee.data(), t.payee.size()};
}

std::string_view RegisterTexts::remark(std::int32_t record_no) const {
  const Texts& t = texts(record_no);
  return {t.remark.data(), t.remark.size()};
}

void RegisterTexts::clear() {
  by_record_.clear();
  by_record_.shrink_to_fit();
}

}  // namespace tw::app
