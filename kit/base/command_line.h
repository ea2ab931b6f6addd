// base::CommandLine: the program, its switches and its other arguments.
//
//   orvelle --v=1 --debug-console --type=crash-handler file.txt
//   CommandLine::Init(argc, argv);
//   const CommandLine& cl = *CommandLine::ForCurrentProcess();
//   cl.HasSwitch("debug-console");           // true
//   cl.GetSwitchValueASCII("v");             // "1"
//   cl.GetArgs();                            // {"file.txt"}
//
// Switches start with "--" or "-" and take a value after "=". A lone "--"
// ends the switches: everything after it is an argument. The last of
// repeated switches wins. Switch names are case sensitive.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/files/file_path.h"

namespace base {

class CommandLine {
 public:
  typedef std::string StringType;
  typedef std::vector<StringType> StringVector;
  typedef std::map<std::string, StringType> SwitchMap;

  enum NoProgram { NO_PROGRAM };
  explicit CommandLine(NoProgram no_program);
  explicit CommandLine(const FilePath& program);
  CommandLine(int argc, const char* const* argv);
  explicit CommandLine(const StringVector& argv);

  // The process's command line: Init once at start-up (later calls are
  // ignored and return false), Reset in tests.
  static bool Init(int argc, const char* const* argv);
  static void Reset();
  static CommandLine* ForCurrentProcess();
  static bool InitializedForCurrentProcess();

  // The whole command line, program first, quoting arguments that need it
  // (for logs; processes are launched from argv()).
  StringType GetCommandLineString() const;
  const StringVector& argv() const { return argv_; }

  FilePath GetProgram() const { return FilePath(argv_[0]); }
  void SetProgram(const FilePath& program) { argv_[0] = program.value(); }

  bool HasSwitch(const std::string& switch_string) const;
  // "" when the switch is missing or has no value.
  std::string GetSwitchValueASCII(const std::string& switch_string) const;
  FilePath GetSwitchValuePath(const std::string& switch_string) const;
  StringType GetSwitchValueNative(const std::string& switch_string) const;
  const SwitchMap& GetSwitches() const { return switches_; }

  void AppendSwitch(const std::string& switch_string);
  void AppendSwitchPath(const std::string& switch_string, const FilePath& path);
  void AppendSwitchNative(const std::string& switch_string, const StringType& value);
  void AppendSwitchASCII(const std::string& switch_string, const std::string& value);
  // Copies the named switches (those present) from another command line.
  void CopySwitchesFrom(const CommandLine& source, const char* const switches[], size_t count);

  // The arguments that are not switches, in order.
  StringVector GetArgs() const;
  void AppendArg(const std::string& value);
  void AppendArgPath(const FilePath& value);
  // Appends another command line's switches and arguments (not its program).
  void AppendArguments(const CommandLine& other, bool include_program);

 private:
  void InitFromArgv(const StringVector& argv);

  // argv_[0] is the program; switches come before the first argument.
  StringVector argv_;
  SwitchMap switches_;
  size_t begin_args_ = 1;
};

}  // namespace base
