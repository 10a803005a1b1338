// help_compiler: turns the help topic sources into a help file in format B, or with
// --dump writes a help file's topics back as text.
//
//   help_compiler -o TALLYWK.HLP data/help/*.txt
//   help_compiler --dump [--attributes] TALLYWK.HLP

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/screen/help/help_file.h"
#include "runtime/screen/help/help_file_search.h"
#include "tools/help_compiler/help_dump.h"
#include "tools/help_compiler/help_source.h"
#include "tools/help_compiler/help_writer.h"

namespace {

int usage() {
  std::cerr << "usage: help_compiler -o OUTPUT.HLP SOURCE.txt...\n"
               "       help_compiler --dump [--attributes] FILE.HLP\n";
  return 2;
}

// Prints the listing to standard output or, when dump_help_file returns false, its message to
// standard error, since both arrive in the same string. A damaged topic is part of a normal
// listing, so it still gives exit code 0.
int dump(const std::string& path, bool attributes) {
  std::unique_ptr<tw::HelpSource> file = tw::open_host_help_file(path);
  if (!file) {
    std::cerr << "help_compiler: cannot open " << path << "\n";
    return 1;
  }
  std::string text;
  bool ok = tw::dump_help_file(*file, tw::HelpDumpOptions{attributes}, &text);
  (ok ? std::cout : std::cerr) << text;
  return ok ? 0 : 1;
}

// A source that cannot be read or parsed sets failed and the loop goes on, so one run reports the
// errors of several files. Nothing is written once failed is set.
int compile(const std::string& output, std::vector<std::string> sources) {
  std::sort(sources.begin(), sources.end());
  std::vector<tw::CompiledHelpTopic> topics;
  bool failed = false;
  for (const std::string& path : sources) {
    // Binary mode hands the parser the bytes as stored; it drops carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << path << ": cannot read\n";
      failed = true;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    tw::CompiledHelpTopic topic;
    std::string error;
    if (!tw::parse_help_source(text.str(), &topic, &error)) {
      std::cerr << path << ": " << error << "\n";
      failed = true;
      continue;
    }
    topic.source_name = path;
    topics.push_back(std::move(topic));
  }
  // Runs on the topics that did parse, so links to a topic whose source failed are reported as
  // unknown as well.
  std::string problems = tw::check_help_topics(topics);
  if (!problems.empty()) {
    std::cerr << problems;
    failed = true;
  }
  if (failed) return 1;
  if (topics.empty()) {
    std::cerr << "help_compiler: no topics\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes = tw::write_help_file_b(topics);
  // The bytes go to a side file first, and a failure seen here returns before the old output is
  // replaced. The inner block destroys the stream, closing the file ahead of the rename.
  std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "help_compiler: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "help_compiler: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--dump") {
    // With three arguments the middle one must be --attributes: another word leaves the flag
    // false, two arguments are then expected, and usage follows.
    bool attributes = args.size() == 3 && args[1] == "--attributes";
    if (args.size() != (attributes ? 3u : 2u)) return usage();
    return dump(args.back(), attributes);
  }
  if (args.size() < 3 || args[0] != "-o") return usage();
  return compile(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}
