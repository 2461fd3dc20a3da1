// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli edit IN OUT [OPTION]...: the Edit menu's deletions, message edits and Fix Time,
// given as options, between File/Open and File/Save.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/dumptext.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/kinds.h"
#include "demo/limits.h"
#include "demo/messagetexts.h"
#include "demo/timefix.h"

namespace {

// Applies deletions, text changes and time fixes to a demo and saves the result under OUT. Each
// option first becomes a Step, so usage mistakes end the run before the demo is opened. EditRun
// then applies the steps in the order given to the open session, and keeps track of which loaded
// block now stands at which position, because the user's lists name blocks by their loaded
// numbers. A refused step throws, and RunEdit then returns before it reaches the save. The counts
// gathered along the way become the printed summary.
int RunEdit(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "edit",
    "edit IN OUT [--delete-blocks LIST] [--keep-blocks LIST] [--force] "
    "[--delete-messages KIND[:TEXT]] [--set-text KIND:OLD:NEW] "
    "[--fix-time standardize|linearize [--step STEP]]",
    "Opens IN as the editor's File/Open does (through a copy \"workfile.rwk\" in a\n"
    "fresh temporary folder, removed afterwards), applies the options in the order\n"
    "given with the editor's own Delete, message editor and Fix Time, and saves the\n"
    "demo to OUT as File/Save does (\".dem\" is appended when OUT contains no \".\").\n"
    "OUT may be IN. Every option may be given any number of times. Prints what was\n"
    "changed on standard output, as\n"
    "\n"
    "  deleted 200 blocks, 14 messages; 3 texts changed\n"
    "\n"
    "with \"; time fixed\" added when --fix-time was given.\n"
    "\n"
    "  --delete-blocks LIST   deletes the blocks LIST names.\n"
    "  --keep-blocks LIST     deletes every block LIST does not name.\n"
    "      LIST holds block numbers as IN was loaded (as dump prints them; deleting\n"
    "      blocks renumbers nothing): FIRST-LAST ranges, both ends included, or single\n"
    "      numbers, comma separated, e.g. 3-10,200-250. Every block it names must\n"
    "      exist: within the demo and not deleted by an earlier option.\n"
    "  --force                lets the options above delete blocks 0, 1 and 2, which\n"
    "      hold the connection and signon; without it that is refused. It also lets a\n"
    "      read-only OUT be replaced, which is refused without it (as cp refuses it).\n"
    "  --delete-messages KIND[:TEXT]\n"
    "                         deletes every message of KIND, with TEXT only those\n"
    "      whose display text (as dump prints it) contains TEXT. KIND is the first\n"
    "      word of dump's texts (print, stufftext, centerprint, sound, updateentity,\n"
    "      spawnbaseline2 ...) or a kind byte 1-255.\n"
    "  --set-text KIND:OLD:NEW\n"
    "                         gives every message of KIND whose text is exactly OLD\n"
    "      the text NEW. KIND is print, centerprint, stufftext or updatename (the\n"
    "      player's name), or its kind byte 8, 26, 9 or 13. OLD holds no \":\" (write\n"
    "      \\x3a); NEW is the rest of the value. A print text usually ends in \\n.\n"
    "  --fix-time standardize|linearize\n"
    "                         Edit/Fix Time over the whole demo, as fixtime does.\n"
    "  --step STEP            the step of --fix-time standardize: internet (0.1, the\n"
    "                         default), lan (0.05) or a decimal number above 0.\n"
    "\n"
    "TEXT, OLD and NEW are written as dump writes texts: \\\\ for a backslash, \\n, \\r,\n"
    "\\t, and \\x with two hex digits for any byte, so every byte but 0 can be named.\n"
    "\n"
    "When any option is refused (a block that does not exist, blocks 0-2 without\n"
    "--force, an edit that would have later messages read under another protocol,\n"
    "such as deleting the serverinfo of a 666 demo) the reason goes to standard\n"
    "error and nothing is written: an existing OUT stays as it was. A demo whose\n"
    "load fails (a bad message: only part of it could be read) is not saved either.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  reelwick-cli edit a.dem cut.dem --keep-blocks 0-2,1200-1900\n"
    "  reelwick-cli edit a.dem a.dem --delete-messages 'print:exact time was' \\\n"
    "      --set-text 'updatename:Ranger:Vek'\n"
    "\n"
    "  # every demo of a folder, each saved beside it as NAME-clean.dem\n"
    "  for f in demos/*.dem; do\n"
    "    printf '%s: ' \"$f\"\n"
    "    reelwick-cli edit \"$f\" \"${f%.dem}-clean.dem\" --delete-messages print \\\n"
    "      --fix-time standardize || echo \"not edited\"\n"
    "  done\n"
    "\n"
    "Exit status: 0 saved, 1 failed (an option was refused, the load failed, OUT\n"
    "cannot be written; nothing was written),\n"
    "2 wrong usage (an unknown KIND, a LIST or STEP that is no number, a bad escape).\n",
    &RunEdit,
}};

// The word a display text starts with, in lower case: "print", "signon", "spawnbinary".
std::string FirstWord(std::string_view text) {
    std::string word;
    for (char ch : text) {
        // Stops at the first character that is neither letter nor digit, so a text like print "hi"
        // gives "print", and a text that starts with such a character gives an empty word. The
        // cast is needed because isalnum and tolower are undefined for the negative values that
        // bytes above 127 have where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(ch))) break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return word;
}

// True when word is how the display texts of a kind start ("updateentity" for every entity
// update), under any protocol.
bool IsKindWord(std::string_view word) {
    // The text shown for entity updates is compared on its own, apart from the texts in the table.
    if (word == FirstWord(demo::kEntityShown)) return true;
    for (std::size_t k = 1; k < demo::kKindCodes; ++k) {
        // Byte 0 is left out of the loop, as ParseKind refuses it too. Kinds whose display form is
        // None are passed over, so their text cannot make a word count as known.
        const demo::KindDisplay& d = demo::KindOf(static_cast<int>(k)).display;
        if (d.form != demo::DisplayForm::None && FirstWord(d.shown) == word) return true;
    }
    return false;
}

// A KIND of --delete-messages: a kind byte, or a word that the display texts start with. The
// word follows the protocol of each message, since its display text was made under it.
struct KindMatch {
    // Below zero means that word decides; otherwise it is a byte from 1 to 255 and word is empty.
    int code = -1;
    std::string word;
    // text must be the display text of r itself. Whole words are compared, so "spawn" does not
    // match a text that starts with "spawnbaseline".
    bool matches(const demo::Message& r, std::string_view text) const {
        return code >= 0 ? r.kind == code : FirstWord(text) == word;
    }
};

std::optional<KindMatch> ParseKind(std::string_view text) {
    // A number is tried first and settles the matter: "8" gives code 8, while "0" and "300" are
    // refused and not tried as words.
    if (auto code = cli::ParseCount(text)) {
        if (*code < 1 || *code > 255) return std::nullopt;
        return KindMatch{*code, {}};
    }
    std::string word(text);
    // FirstWord gives lower case and matches compares exactly, so "Print" has to become "print"
    // before it is looked up and stored.
    for (char& ch : word)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!IsKindWord(word)) return std::nullopt;
    return KindMatch{-1, word};
}

// The kinds --set-text changes (the kinds' table marks them): the text of their one string
// field and how a display text starts in front of it.
struct TextKind {
    // The lower-case word a user types, whereas shownAs keeps the spelling of the display text,
    // which setTexts needs for its exact comparison.
    std::string name;
    int code;
    std::string_view shownAs;
};
// Takes a name or a byte, so "print" and "8" find the same entry. The word is compared as typed,
// in lower case, and an empty number equals no code.
std::optional<TextKind> FindTextKind(std::string_view word) {
    const std::optional<int> number = cli::ParseCount(word);
    for (std::size_t k = 0; k < demo::kKindCodes; ++k) {
        const demo::KindInfo& info = demo::KindOf(static_cast<int>(k));
        if (!info.setText) continue;
        TextKind text{FirstWord(info.display.shown), static_cast<int>(k), info.display.shown};
        if (word == text.name || number == text.code) return text;
    }
    return std::nullopt;
}

// The two block steps share removeBlocks and differ there in a single comparison.
enum class StepKind { DeleteBlocks, KeepBlocks, DeleteMessages, SetText, FixTime };

// One option, checked and converted before the demo is opened.
struct Step {
    // Has no initial value; ParseStep sets it in each of its branches before the step is returned.
    // Which of the later fields mean something depends on it.
    StepKind kind;
    std::string option; // "--keep-blocks 0-2,100-200", for messages
    std::vector<cli::BlockRange> ranges;
    KindMatch match;
    // Empty when no TEXT was given. "print:" gives an empty string instead, which is found in
    // every text, so both forms choose the same messages.
    std::optional<std::string> contains;
    // Set for each SetText step, and setTexts reads it without a test.
    std::optional<TextKind> textKind;
    std::string oldText, newText;
    demo::TimeFixMethod method = demo::TimeFixMethod::Standardize;
};

// An option the document refuses; nothing is written then.
class Refused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text value of an option in dump's escapes, as bytes; a usage error (printed) when it is not.
std::optional<std::string> TextValue(const cli::Command& self, const std::string& option,
                                     std::string_view text, std::string_view what) {
    std::optional<std::string> bytes = cli::Unescape(text);
    if (!bytes) {
        cli::UsageError(self, std::string(what) + " of " + option +
                                  " has a backslash that begins no escape (\\\\, \\n, \\r, "
                                  "\\t, \\xhh)");
        return std::nullopt;
    }
    // Tested after unescaping, because \x00 turns into a byte 0 only there.
    if (bytes->find('\0') != std::string::npos) {
        cli::UsageError(self, std::string(what) + " of " + option +
                                  " holds byte 0, which ends a text and cannot be in one");
        return std::nullopt;
    }
    return bytes;
}

std::optional<Step> ParseStep(const cli::Command& self, const std::string& name,
                              const std::string& value) {
    Step step;
    // Keeps the option as the user wrote it, so that a refusal long after parsing can still name
    // it.
    step.option = name + " " + value;
    if (name == "--delete-blocks" || name == "--keep-blocks") {
        step.kind = name == "--delete-blocks" ? StepKind::DeleteBlocks : StepKind::KeepBlocks;
        auto ranges = cli::ParseRanges(self, name, value);
        if (!ranges) return std::nullopt;
        step.ranges = std::move(*ranges);
    } else if (name == "--delete-messages") {
        step.kind = StepKind::DeleteMessages;
        const std::size_t colon = value.find(':');
        // Only the first colon divides: "print:a:b" gives the kind "print" and the TEXT "a:b".
        // Without a colon substr takes the whole value as the kind.
        const std::string kind = value.substr(0, colon);
        auto match = ParseKind(kind);
        if (!match) {
            cli::UsageError(self, "'" + kind +
                                      "' in --delete-messages is no kind: the first word of "
                                      "dump's texts (print, sound, updateentity ...) or a kind "
                                      "byte 1-255");
            return std::nullopt;
        }
        step.match = std::move(*match);
        if (colon != std::string::npos) {
            step.contains =
                TextValue(self, name, std::string_view(value).substr(colon + 1), "the TEXT");
            if (!step.contains) return std::nullopt;
        }
    } else if (name == "--set-text") {
        step.kind = StepKind::SetText;
        const std::size_t first = value.find(':');
        // In "updatename:Ranger:Vek" the colons stand at 10 and 17, so OLD is the 6 characters
        // from 11 and NEW starts at 18. Further colons belong to NEW, and for that reason OLD has
        // to write its own as an escape.
        const std::size_t second =
            first == std::string::npos ? std::string::npos : value.find(':', first + 1);
        if (second == std::string::npos) {
            cli::UsageError(self, "--set-text expects KIND:OLD:NEW, not '" + value + "'");
            return std::nullopt;
        }
        const std::string kind = value.substr(0, first);
        step.textKind = FindTextKind(kind);
        if (!step.textKind) {
            cli::UsageError(self, "'" + kind +
                                      "' in --set-text is none of print, centerprint, "
                                      "stufftext and updatename (8, 26, 9, 13)");
            return std::nullopt;
        }
        auto oldText =
            TextValue(self, name, std::string_view(value).substr(first + 1, second - first - 1),
                      "the OLD text");
        if (!oldText) return std::nullopt;
        auto newText =
            TextValue(self, name, std::string_view(value).substr(second + 1), "the NEW text");
        if (!newText) return std::nullopt;
        step.oldText = std::move(*oldText);
        step.newText = std::move(*newText);
    } else {
        // Every name not matched above ends here, so another repeated option in RunEdit needs its
        // own branch before this one or it would be read as a time fix.
        step.kind = StepKind::FixTime;
        if (value == "standardize") {
            step.method = demo::TimeFixMethod::Standardize;
        } else if (value == "linearize") {
            step.method = demo::TimeFixMethod::Linearize;
        } else {
            cli::UsageError(self,
                            "--fix-time expects standardize or linearize, not '" + value + "'");
            return std::nullopt;
        }
    }
    return step;
}

// Takes both forms in full because the plural is not always at the end: "text changed" becomes
// "texts changed".
std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The open demo while the options are applied, with the number every block had when it was
// loaded, which the LISTs name.
class EditRun {
  public:
    // loadedCount_ is read from doc_, which works because members are initialised in the order
    // they are declared and doc_ stands before it. The string behind in is kept by reference and
    // must outlive the object. At the start each block's position is its loaded number.
    EditRun(demo::Session& session, const std::string& in, bool force)
        : session_(session), doc_(session.document()), in_(in), force_(force),
          loadedCount_(doc_.blocks.size()) {
        for (std::size_t i = 0; i < doc_.blocks.size(); ++i)
            loaded_.push_back(i);
    }

    // progress: the time fix's bar, as fixtime shows it (a stop is seen when the save begins).
    void apply(const Step& step, float timeStep, demo::Progress& progress) {
        switch (step.kind) {
        case StepKind::DeleteBlocks:
        case StepKind::KeepBlocks:
            removeBlocks(step);
            break;
        case StepKind::DeleteMessages:
            deleteMessages(step);
            break;
        case StepKind::SetText:
            setTexts(step);
            break;
        case StepKind::FixTime: {
            demo::TimeFixOptions options;
            options.method = step.method;
            // One step size serves every --fix-time of the run, and it is handed over for
            // linearize as well.
            options.step = timeStep;
            options.progress = &progress;
            session_.fixTime(options);
            timeFixed_ = true;
            break;
        }
        }
    }

    std::string summary() const {
        std::string s = "deleted " + Counted(blocks_, "block", "blocks") + ", " +
                        Counted(messages_, "message", "messages") + "; " +
                        Counted(texts_, "text changed", "texts changed");
        if (timeFixed_) s += "; time fixed";
        return s;
    }

  private:
    // Works with two numberings: LIST names blocks as loaded, while the session deletes by present
    // position. The whole list is checked before the first block goes, so a refused list has
    // deleted nothing.
    void removeBlocks(const Step& step) {
        // Where each block as loaded is now, -1 once deleted.
        std::vector<int> at(loadedCount_, -1);
        // If block 1 of five is already gone, loaded_ holds 0, 2, 3, 4 and at becomes 0, -1, 1, 2,
        // 3.
        for (std::size_t i = 0; i < loaded_.size(); ++i)
            at[loaded_[i]] = static_cast<int>(i);
        std::vector<bool> named(loadedCount_, false);
        for (const cli::BlockRange& r : step.ranges) {
            // Has to come before the loop over the range, which uses its numbers as indexes into
            // at and named.
            if (r.last >= loadedCount_)
                throw Refused(step.option + ": block " + std::to_string(r.last) +
                              " does not exist: \"" + in_ + "\" has " +
                              Counted(loadedCount_, "block", "blocks") +
                              (loadedCount_ ? " (0 to " + std::to_string(loadedCount_ - 1) + ")"
                                            : std::string()) +
                              ".");
            for (std::size_t n = r.first; n <= r.last; ++n) {
                if (at[n] < 0)
                    throw Refused(step.option + ": block " + std::to_string(n) +
                                  " was deleted by an earlier option.");
                // Overlapping ranges do no harm, as a block is merely marked again.
                named[n] = true;
            }
        }
        std::vector<int> chosen;
        // Deleting picks the named blocks, keeping picks the others. With 0, 2, 3, 4 left and
        // --keep-blocks 2-3, the positions chosen are 0 and 3, which are the loaded blocks 0 and
        // 4.
        for (std::size_t i = 0; i < loaded_.size(); ++i)
            if (named[loaded_[i]] == (step.kind == StepKind::DeleteBlocks))
                chosen.push_back(static_cast<int>(i));
        // A --keep-blocks that names every remaining block leaves nothing to delete; returning
        // here also protects the front() below.
        if (chosen.empty()) return;
        // Looking at the first entry is enough: positions are gathered upwards and loaded_ stays
        // in ascending order, so the first one has the lowest loaded number.
        if (!force_ && loaded_[static_cast<std::size_t>(chosen.front())] < 3)
            throw Refused(step.option + ": this would delete block " +
                          std::to_string(loaded_[static_cast<std::size_t>(chosen.front())]) +
                          ", and blocks 0 to 2 hold the connection and signon, without which "
                          "the demo does not play. Give --force to delete them anyway.");

        // chosen is moved away here and must not be read afterwards.
        const demo::EditResult r = session_.remove(demo::Selection::OfBlocks(std::move(chosen)));
        if (!r.message.empty()) throw Refused(step.option + ": " + r.message);
        std::vector<bool> gone(loaded_.size(), false);
        // The map and the count follow what the session reports as removed, not what was asked
        // for. The reported numbers are taken as positions from before the removal.
        for (int i : r.blocks.removed)
            gone[static_cast<std::size_t>(i)] = true;
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < loaded_.size(); ++i)
            if (!gone[i]) kept.push_back(loaded_[i]);
        // The remaining numbers keep their order, on which the check of blocks 0 to 2 relies in
        // later steps.
        loaded_ = std::move(kept);
        blocks_ += r.blocks.removed.size();
    }

    // Each block is handled in two passes, first noting the rows that match and then removing
    // them, so the chain is not changed while forEach walks it.
    void deleteMessages(const Step& step) {
        std::vector<int> rows;
        demo::MessageTexts texts(doc_);
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            rows.clear();
            int row = 0;
            texts.forEach(
                *doc_.blocks[b].block, [&](const demo::Message& r, std::string_view text) {
                    if (step.match.matches(r, text) &&
                        (!step.contains || text.find(*step.contains) != std::string::npos))
                        rows.push_back(row);
                    ++row;
                });
            // From the last row up, so that the rows still to go keep their numbers.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                // A refusal can come after other messages have already gone from the session; that
                // stays without effect on OUT because the exception prevents the save.
                const demo::EditResult r =
                    session_.remove(demo::Selection::OfMessage(static_cast<int>(b), *it));
                if (!r.message.empty())
                    throw Refused(step.option + ": block " + std::to_string(loaded_[b]) + ": " +
                                  r.message);
                ++messages_;
            }
        }
    }

    void setTexts(const Step& step) {
        const TextKind& k = *step.textKind;
        // The display text shows the whole string: records of other texts need no bytes.
        std::string shown(k.shownAs);
        // shownAs already includes the opening quote, so only the closing one is added. OLD "hi"
        // for a print thus becomes print "hi", and as the whole text is compared, print "hi there"
        // is left alone.
        shown += step.oldText;
        shown += '"';
        demo::MessageTexts texts(doc_);
        std::vector<bool> hit;
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            demo::MessageBlock& block = *doc_.blocks[b].block;
            hit.clear();
            texts.forEach(block, [&](const demo::Message& r, std::string_view text) {
                // One entry is stored for each message, hit or not, so that the index equals the
                // row. The kind is compared too, because the text alone does not prove it.
                hit.push_back(r.kind == k.code && text == shown);
            });
            // The texts are all made before the first record changes.
            std::size_t row = 0;
            // Depends on forEach visiting the same messages in the same order, with the terminator
            // left out, or hit[row] would belong to another record. r->next is read after setText,
            // which therefore has to leave the record in its chain.
            for (demo::Message* r = block.m.get(); !r->isTerminator(); r = r->next.get(), ++row) {
                if (!hit[row]) continue;
                setText(static_cast<int>(b), static_cast<int>(row), *r, step.newText);
                ++texts_;
            }
        }
    }

    // The record r at row of block gets text, as the message editor gives it new fields.
    void setText(int block, int row, demo::Message& r, const std::string& text) {
        // The bytes the message editor makes of the text, in the kind's layout; taken as it is,
        // as the editor's escapes have none for a backslash before an n or r.
        demo::CheckTextSize(text.size()); // before the work file is read, as for every record
        // Must be noted before FetchData, after which the record has its data in either case and
        // the difference could no longer be told.
        const bool fetched = !r.data;
        demo::FetchData(r, session_.workFile());
        // A copy of the old bytes, taken before ApplyEncoded changes the record, for the report to
        // the session.
        demo::Bytes before = r.data->bytes();
        demo::MessageBlock& owner = *doc_.blocks[static_cast<std::size_t>(block)].block;
        demo::ApplyEncoded(owner, r, demo::WithString(*r.data, text),
                           demo::ProtocolAfter(owner, session_.workFile()));
        // Comes last, since the session is told of an edit already made and receives the earlier
        // bytes with it.
        session_.fieldsEdited(block, row, std::move(before), fetched);
    }

    demo::Session& session_;
    demo::Document& doc_;
    // Refers to the caller's string and is used only to name the input in a refusal.
    const std::string& in_;
    bool force_;
    // Stays as it was at the start even when blocks are deleted, because it bounds the numbers a
    // LIST may name.
    std::size_t loadedCount_;
    // The entry at a position is the loaded number of the block standing there now; the entries
    // ascend and shrink with each deletion.
    std::vector<std::size_t> loaded_;
    // Totals over all steps. A message whose text is changed by two steps is counted twice in
    // texts_.
    std::size_t blocks_ = 0, messages_ = 0, texts_ = 0;
    bool timeFixed_ = false;
};

int RunEdit(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("edit");
    auto parsed = cli::ParseArgs(self, args, 2, 2,
                                 {{"--delete-blocks", cli::OptionKind::Repeated},
                                  {"--keep-blocks", cli::OptionKind::Repeated},
                                  {"--force", cli::OptionKind::Flag},
                                  {"--delete-messages", cli::OptionKind::Repeated},
                                  {"--set-text", cli::OptionKind::Repeated},
                                  {"--fix-time", cli::OptionKind::Repeated},
                                  {"--step", cli::OptionKind::Value}});
    if (!parsed) return cli::kUsage;
    const std::string& in = parsed->positional[0];
    const std::string out = cli::SaveName(parsed->positional[1]);

    std::vector<Step> steps;
    // ordered holds the options across all names in the order typed, which matters because a later
    // step sees the demo as the earlier ones left it. --step is passed over since it is a setting
    // and not an edit.
    for (const auto& [name, value] : parsed->ordered) {
        if (name == "--step") continue;
        auto step = ParseStep(self, name, value);
        if (!step) return cli::kUsage;
        steps.push_back(std::move(*step));
    }
    float timeStep = demo::kInternetStep;
    if (const auto step = parsed->value("--step")) {
        // A step size without a time fix would have no effect, so it is refused instead of being
        // ignored.
        if (parsed->all("--fix-time").empty())
            return cli::UsageError(self, "--step is the step of --fix-time, which is not given");
        const std::optional<float> given = cli::ParseTimeStep(self, *step);
        if (!given) return cli::kUsage;
        timeStep = *given;
    }

    if (!cli::NamesAFile(self, parsed->positional[1], in)) return cli::kFailed;
    // Declared before the session and so destroyed after it, which keeps the work file's folder in
    // place while the session still exists.
    cli::WorkFolder folder;
    demo::Session session({.history = false, .timeline = false, .game = false});
    if (!cli::OpenToSave(self, session, in, folder, out)) return cli::kFailed;

    // Has to be made after the load and before the first edit, because it takes the present block
    // positions as the loaded numbers.
    EditRun run(session, in, parsed->flag("--force"));
    cli::TerminalProgress progress;
    // Covers the steps alone, so the words "Nothing was written" hold for whatever is caught here.
    // Besides Refused it catches other standard exceptions from the editing code; one thrown by
    // the save goes on to the caller.
    try {
        for (const Step& step : steps)
            run.apply(step, timeStep, progress);
    } catch (const std::exception& e) {
        std::cerr << "reelwick-cli edit: " << e.what() << " Nothing was written.\n";
        return cli::kFailed;
    }
    cli::StderrPrompter prompter;
    // --force has a second use here, where it lets a read-only OUT be replaced, besides lifting
    // the guard on blocks 0 to 2 in EditRun.
    session.save(out, prompter, &progress, parsed->flag("--force"));
    // Printed only once the save has returned, so the summary does not appear for a demo that
    // could not be saved.
    std::cout << run.summary() << "\n";
    return cli::kDone;
}

} // namespace
