/*
 * Builds the runs of a block and answers lookups over the libraries of a set. Searches go library
 * by library in the order given, so the first match wins. Panels are returned as pointers into the
 * set, valid only while it lives and is not replaced.
 */
#include "help/library.h"

#include <strings.h>

#include <algorithm>

namespace pm::help {

void AppendText(Block& block, std::string_view text, bool emphasis) {
  if (text.empty()) return;
  if (!block.runs.empty() && block.runs.back().emphasis == emphasis)
    block.runs.back().text.append(text);
  else
    block.runs.push_back({std::string(text), emphasis});
}

// The break takes the style of the run it joins; with no run yet it starts a plain one, which
// later plain text then joins.
void AppendBreak(Block& block) {
  if (block.runs.empty())
    block.runs.push_back({"\n", false});
  else
    block.runs.back().text.push_back('\n');
}

std::string LibrarySet::Title() const {
  for (const Library& l : libraries_)
    if (!l.title.empty()) return l.title;
  return {};
}

const Panel* LibrarySet::FindPanel(uint16_t res) const {
  // Zero marks a panel without an id, so several panels may carry it.
  if (res == 0) return nullptr;
  for (const Library& l : libraries_)
    for (const Panel& p : l.panels)
      if (p.res == res) return &p;
  return nullptr;
}

const Panel* LibrarySet::FindPanelByName(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const Library& l : libraries_)
    for (const Panel& p : l.panels)
      if (p.name.size() == name.size() && strncasecmp(p.name.data(), name.data(), name.size()) == 0)
        return &p;
  return nullptr;
}

std::vector<const Panel*> LibrarySet::Index() const {
  std::vector<const Panel*> panels = Contents();
  std::stable_sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) {
    return strcasecmp(a->title.c_str(), b->title.c_str()) < 0;
  });
  return panels;
}

std::vector<const Panel*> LibrarySet::Contents() const {
  std::vector<const Panel*> panels;
  for (const Library& l : libraries_)
    for (const Panel& p : l.panels) panels.push_back(&p);
  return panels;
}

}  // namespace pm::help
