/*
 * Parses an argument vector into a program, switches and plain arguments, and builds such vectors
 * up again. Switches are held twice: argv_ keeps the launch order (program in slot 0, then
 * switches, then arguments from begin_args_ on), while switches_ maps each name to its value for
 * lookup. Parsing feeds the items after the program through AppendSwitchNative or AppendArg, the
 * same calls that builders use, so both ways give the same layout. One heap instance serves the
 * whole process, made by Init and freed by Reset.
 */
#include "base/command_line.h"

#include <algorithm>
#include <memory>

#include "base/logging.h"

namespace base {

namespace {

CommandLine* g_current_process_commandline = nullptr;

const char kSwitchTerminator[] = "--";
const char kSwitchValueSeparator[] = "=";

// Returns the length of the switch prefix ("--" or "-"), 0 for none.
size_t SwitchPrefixLength(const std::string& arg) {
  if (arg.compare(0, 2, "--") == 0 && arg.size() > 2) return 2;
  // The test of arg[1] keeps a bare "--" from being read as a "-" switch. A lone "-" gives 0 as
  // well and is an ordinary argument.
  if (arg.compare(0, 1, "-") == 0 && arg.size() > 1 && arg[1] != '-') return 1;
  return 0;
}

bool IsSwitch(const std::string& arg, std::string* name, std::string* value) {
  size_t prefix = SwitchPrefixLength(arg);
  if (prefix == 0) return false;
  std::string body = arg.substr(prefix);
  // Splits at the first "=", so "--a=b=c" gives the name a and the value b=c.
  size_t equals = body.find(kSwitchValueSeparator);
  *name = body.substr(0, equals);
  *value = equals == std::string::npos ? std::string() : body.substr(equals + 1);
  // "--=x" has no name and counts as an argument, although both outputs have been written by then.
  return !name->empty();
}

// An empty argument is quoted too, or it would vanish from the printed line.
bool NeedsQuotes(const std::string& arg) {
  return arg.empty() || arg.find_first_of(" \t\"'\\$`") != std::string::npos;
}

}  // namespace

// argv_ starts with one empty slot in every constructor, so GetProgram and SetProgram can index
// slot 0 without a check.
CommandLine::CommandLine(NoProgram) : argv_(1) {}

CommandLine::CommandLine(const FilePath& program) : argv_(1) { SetProgram(program); }

CommandLine::CommandLine(int argc, const char* const* argv) : argv_(1) {
  StringVector args(argv, argv + argc);
  InitFromArgv(args);
}

CommandLine::CommandLine(const StringVector& argv) : argv_(1) { InitFromArgv(argv); }

void CommandLine::InitFromArgv(const StringVector& argv) {
  argv_ = StringVector(1);
  switches_.clear();
  begin_args_ = 1;
  if (argv.empty()) return;
  argv_[0] = argv[0];
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // The first "--" is not stored. AppendArg puts one back when an argument that reads as a
    // switch needs it.
    if (parse_switches && arg == kSwitchTerminator) {
      parse_switches = false;
      continue;
    }
    std::string name, value;
    if (parse_switches && IsSwitch(arg, &name, &value))
      AppendSwitchNative(name, value);
    else
      AppendArg(arg);
  }
}

bool CommandLine::Init(int argc, const char* const* argv) {
  if (g_current_process_commandline) return false;
  g_current_process_commandline = new CommandLine(argc, argv);
  return true;
}

void CommandLine::Reset() {
  // Pointers from ForCurrentProcess dangle after this. Clearing the global lets Init succeed
  // again.
  delete g_current_process_commandline;
  g_current_process_commandline = nullptr;
}

CommandLine* CommandLine::ForCurrentProcess() {
  CHECK(g_current_process_commandline) << "CommandLine::Init was not called";
  return g_current_process_commandline;
}

bool CommandLine::InitializedForCurrentProcess() { return g_current_process_commandline != nullptr; }

CommandLine::StringType CommandLine::GetCommandLineString() const {
  StringType result;
  for (size_t i = 0; i < argv_.size(); ++i) {
    if (i) result += ' ';
    const std::string& arg = argv_[i];
    if (!NeedsQuotes(arg)) {
      result += arg;
      continue;
    }
    result += '\'';
    // A shell takes everything inside single quotes literally except the quote itself, so each one
    // closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    for (char c : arg) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    result += '\'';
  }
  return result;
}

// Looks the name up as given, without stripping dashes, so callers pass "v" and not "--v".
bool CommandLine::HasSwitch(const std::string& switch_string) const {
  return switches_.count(switch_string) != 0;
}

std::string CommandLine::GetSwitchValueASCII(const std::string& switch_string) const {
  return GetSwitchValueNative(switch_string);
}

FilePath CommandLine::GetSwitchValuePath(const std::string& switch_string) const {
  return FilePath(GetSwitchValueNative(switch_string));
}

CommandLine::StringType CommandLine::GetSwitchValueNative(const std::string& switch_string) const {
  auto it = switches_.find(switch_string);
  return it == switches_.end() ? StringType() : it->second;
}

void CommandLine::AppendSwitch(const std::string& switch_string) { AppendSwitchNative(switch_string, StringType()); }

void CommandLine::AppendSwitchPath(const std::string& switch_string, const FilePath& path) {
  AppendSwitchNative(switch_string, path.value());
}

void CommandLine::AppendSwitchNative(const std::string& switch_string, const StringType& value) {
  size_t prefix = SwitchPrefixLength(switch_string);
  std::string name = switch_string.substr(prefix);
  // A repeated switch overwrites its map entry, but argv_ keeps both. After v=1 and v=2 the map
  // holds 2, and parsing argv_ again also ends at 2 because the order is kept.
  switches_[name] = value;
  std::string combined = "--" + name;
  if (!value.empty()) combined += kSwitchValueSeparator + value;
  // begin_args_ is the index of the first argument, so a new switch lands after the earlier
  // switches and ahead of any "--". With {prog, --a, file} it is 2: adding b puts --b at index 2,
  // moves file to 3 and leaves begin_args_ at 3.
  argv_.insert(argv_.begin() + static_cast<ptrdiff_t>(begin_args_++), combined);
}

void CommandLine::AppendSwitchASCII(const std::string& switch_string, const std::string& value) {
  AppendSwitchNative(switch_string, value);
}

void CommandLine::CopySwitchesFrom(const CommandLine& source, const char* const switches[], size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Testing presence first copies a switch that has no value, and keeps one that source lacks
    // from being added as an empty switch.
    if (source.HasSwitch(switches[i])) AppendSwitchNative(switches[i], source.GetSwitchValueNative(switches[i]));
  }
}

CommandLine::StringVector CommandLine::GetArgs() const {
  StringVector args(argv_.begin() + static_cast<ptrdiff_t>(begin_args_), argv_.end());
  // A "--" kept in argv_ separates switch-like arguments.
  auto terminator = std::find(args.begin(), args.end(), kSwitchTerminator);
  if (terminator != args.end()) args.erase(terminator);
  return args;
}

void CommandLine::AppendArg(const std::string& value) {
  // An argument that reads as a switch goes after "--", so it stays an argument.
  bool has_terminator = std::find(argv_.begin() + static_cast<ptrdiff_t>(begin_args_), argv_.end(),
                                  kSwitchTerminator) != argv_.end();
  // One "--" covers all that follows: after file.txt, adding --x stores "--" and "--x", and a
  // later --y adds only itself.
  if (!has_terminator && SwitchPrefixLength(value) > 0) argv_.push_back(kSwitchTerminator);
  argv_.push_back(value);
}

void CommandLine::AppendArgPath(const FilePath& value) { AppendArg(value.value()); }

void CommandLine::AppendArguments(const CommandLine& other, bool include_program) {
  if (include_program) SetProgram(other.GetProgram());
  // Reads the map and not argv_, so switches arrive in name order, each once with its last value.
  for (const auto& [name, value] : other.switches_) AppendSwitchNative(name, value);
  for (const std::string& arg : other.GetArgs()) AppendArg(arg);
}

}  // namespace base
