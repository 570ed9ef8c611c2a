/*
 * Picks a language folder by comparing directory names with the user's locale written as
 * hexadecimal digits. FindResourceLanguageFolder runs FindCandidate over the same pattern up to
 * twice, first for the exact locale and then for its primary language. Only when both passes find
 * nothing does it ask for "0809" directly.
 */
#include "util/language_folder.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/handles.h"
#include "util/text.h"

LCID(WINAPI* g_GetUserDefaultLcid)() = GetUserDefaultLCID;

namespace {
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Walks the folder's entries (the first one found, "." in an ordinary folder, is never looked at)
// and gives the first four-character directory name that matches.
template <typename Match>
bool FindCandidate(const std::string& pattern, Match match, std::string* chosen) {
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA(pattern.c_str(), &found));
  if (!find) return false;
  while (FindNextFileA(find.Get(), &found)) {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::string name = Lower(found.cFileName);
    if (name.size() != 4) continue;
    if (match(name)) {
      *chosen = name;
      return true;
    }
  }
  return false;
}
}  // namespace

bool FindResourceLanguageFolder(const char* folder, char* name) {
  if (!folder || !name) return false;
  std::string base = folder;
  if (base.empty() || base.back() != '\\') base += '\\';
  std::string pattern = base + "*.*";

  char wantedText[16] = {};
  std::snprintf(wantedText, sizeof wantedText, "%04lx",
                static_cast<unsigned long>(g_GetUserDefaultLcid()));
  // Both sides are brought to lower case before comparing. Locale 0x0409 gives "0409" with the
  // primary part "09".
  std::string wanted = Lower(wantedText);
  std::string primary = wanted.substr(wanted.size() - 2);

  std::string chosen;
  // The exact pass has to finish before the looser one starts: for "0807", a folder "0407" listed
  // earlier would otherwise win over "0807".
  bool found = FindCandidate(
      pattern, [&](const std::string& candidate) { return candidate == wanted; }, &chosen);
  if (!found) {
    found = FindCandidate(
        pattern,
        [&](const std::string& candidate) {
          // English does not take just any sibling: a "0409" user with the folders "0c09" and
          // "0809" gets "0809".
          if (primary == "09") return candidate == "0809";
          return candidate.compare(2, 2, primary) == 0;
        },
        &chosen);
  }
  if (!found) {
    WIN32_FIND_DATAA entry;
    UniqueFind english(FindFirstFileA((base + "0809").c_str(), &entry));
    if (!english) return false;
    chosen = entry.cFileName;
  }
  return SafeStrCopy(chosen.c_str(), name, MAX_PATH);
}
