// Commands of the test child program (pm_test_child NAME args...). Each test area adds its own
// commands in a file child_<area>.cpp beside this one:
//
//   PM_CHILD_COMMAND(hold_mutex) { ... return exit code; }
//
// The child joins the desktop named by PM_DESKTOP on first use of the platform.
#pragma once

namespace pm::test {

using ChildCommand = int (*)(int argc, char** argv);

struct ChildCommandRegistrar {
  ChildCommandRegistrar(const char* name, ChildCommand command);
};

}  // namespace pm::test

#define PM_CHILD_COMMAND(name)                                                           \
  static int ChildCommand_##name(int argc, char** argv);                                 \
  static ::pm::test::ChildCommandRegistrar childCommandRegistrar_##name(#name,           \
                                                                        ChildCommand_##name); \
  static int ChildCommand_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
