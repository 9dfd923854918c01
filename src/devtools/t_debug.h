// Developer tools of test builds: checks that find gaps in the word lists, pictures, credits and
// texts before a release, and generators that write content and credit tables. Nothing in the game
// calls them; a content editor runs them through `glimora --dev COMMAND ...` (see the README), and
// every report is printed and appended to "DEBUG.txt" in the documents folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace glimora::devtools {

// A report as printed: its text (starting with a line feed) and how many problems it found.
struct Report {
  std::string text;
  int problems = 0;
};

// Loads the module: three console lines and a fresh "DEBUG.txt" (start-up calls it in test builds).
void loadDebug();

// Appends the text and a line feed to "DEBUG.txt" in the documents folder (creating it).
void printToFile(std::string_view text);

// `count` filler letters drawn for `language` without replacement from a bag holding each letter
// as often as its weight in data/letter_weights.json (the table the content pipeline uses too).
// Empty when the language has no weights.
std::string getRandomLetters(int count = 20, std::string_view language = "en");
// Starts the draws over, as in a fresh run: the next draws repeat those of a run's first ones.
void resetLetterDraws();

// Content tables in the layout of data/content_<code>.json, printed and appended to the report.
// A template of the English table: every key of every category with itself as its word.
std::string generateContentFile(std::string_view language);
// The table of `language` from two parallel lists; positions where either list has no entry are
// skipped.
std::string generateContentFileLang(std::string_view language, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& words);
// The credit table from the seed credit list (data/credits_seed.tsv: key, then up to four names).
std::string generateCreditsFile();

Report checkContent(std::string_view language = "en");
Report checkImages();
Report checkCredits();
Report checkForDoubles();
Report testTextKeys();
// checkImages, checkContent for every language of the picker, testTextKeys, checkCredits and
// checkForDoubles; the problems of all of them added up.
Report releaseCheck();

// An invisible 100 x 50 touch area at the top centre of the screen; a touch that ends on it saves
// a capture of the screen into the pictures folder.
engine::ObjectPtr createScreenShotButton();

// Runs one developer command by name with its arguments, printing its report to `out`; the exit
// code is 0 when it found no problem, 1 when it did, 2 for an unknown command or bad arguments.
int runDevCommand(const std::vector<std::string>& command, std::string& out);

}  // namespace glimora::devtools
