// The test child program: runs one registered command, named by its first argument.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "support/child_command.h"

namespace pm::test {
namespace {
std::map<std::string, ChildCommand>& Commands() {
  static std::map<std::string, ChildCommand> commands;
  return commands;
}
}  // namespace

ChildCommandRegistrar::ChildCommandRegistrar(const char* name, ChildCommand command) {
  Commands()[name] = command;
}

}  // namespace pm::test

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pm_test_child COMMAND [ARGS...]\n");
    return 2;
  }
  auto& commands = pm::test::Commands();
  auto it = commands.find(argv[1]);
  if (it == commands.end()) {
    std::fprintf(stderr, "pm_test_child: unknown command '%s'\n", argv[1]);
    return 2;
  }
  return it->second(argc - 1, argv + 1);
}
