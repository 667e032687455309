/*
 * Builds the fixed panel that explains the help window, from paragraphs and numbered list items.
 * UsingHelpPanel makes it on the first call and returns the same object afterwards.
 */
#include "help/builtin_panels.h"

namespace pm::help {
namespace {

Block Paragraph(const char* text) {
  Block b;
  AppendText(b, text, false);
  return b;
}

// Makes one list item from two pieces of text, appended with different flags. Nothing is put
// between them here, so `what` must bring its own leading space or punctuation.
Block Key(uint32_t number, const char* keys, const char* what) {
  Block b;
  b.kind = BlockKind::kItem;
  b.list = ListKind::kUnordered;
  b.depth = 1;
  b.number = number;
  b.compact = true;
  AppendText(b, keys, true);
  AppendText(b, what, false);
  return b;
}

Panel Make() {
  Panel p;
  p.title = "Using help";
  p.blocks.push_back(Paragraph(
      "The help window shows one help panel at a time. Press F1 in an application window to "
      "see the help for the field or the window you are working in."));
  p.blocks.push_back(Paragraph("In the help window:"));
  p.blocks.push_back(Key(1, "Up, Down, Page Up, Page Down, Home, End",
                         ": move through the "
                         "panel or the list."));
  p.blocks.push_back(Key(2, "Enter",
                         " or a double click: show the panel of the line chosen in "
                         "the index or the contents."));
  p.blocks.push_back(Key(3, "Backspace", " or Previous: go back to what was shown before."));
  p.blocks.push_back(Key(4, "Ctrl+C", " or Contents: the headings of the help, in order."));
  p.blocks.push_back(Key(5, "Ctrl+I", " or Index: every panel, by title."));
  p.blocks.push_back(Key(6, "F1", ": this panel."));
  p.blocks.push_back(Key(7, "Esc", " or Close: close the help window."));
  return p;
}

}  // namespace

const Panel& UsingHelpPanel() {
  // The panel is never deleted, so the reference stays valid even while static objects are
  // destroyed at exit.
  static const Panel* panel = new Panel(Make());
  return *panel;
}

}  // namespace pm::help
