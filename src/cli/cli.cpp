#include "cli/cli.h"

#include <algorithm>

#include "cli/answer.h"
#include "cli/arguments.h"
#include "cli/command_table.h"

namespace {

// Parses the words and runs what they ask for; a command line that cannot be
// understood becomes an answer of status 2.
Answer Run(const std::vector<std::string>& args) {
  Answer answer;
  try {
    const Arguments arguments(args);
    if (arguments.Help()) {
      answer.help = HelpText();
    } else if (arguments.Version()) {
      answer.version = QUOMIRA_VERSION;
    } else if (arguments.Positional().empty()) {
      answer.failure =
          Failure{2, "give a mode and a command, or 'design'", Failure::Said::UsageWithSynopsis};
    } else {
      return arguments.Positional().front() == "design" ? RunDesign(arguments)
                                                        : RunCommand(arguments);
    }
  } catch (const UsageError& error) {
    answer.failure = Failure{2, error.message, Failure::Said::Usage};
  }
  return answer;
}

}  // namespace

int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  // --json is honoured even on a command line that cannot be parsed.
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  const Answer answer = Run(args);
  out << (json ? JsonOf(answer) + "\n" : TextOf(answer));
  err << MessagesOf(answer);
  return answer.Status();
}
