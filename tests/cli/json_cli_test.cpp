// SPDX-License-Identifier: GPL-3.0-or-later
// dump --json read back by Python's json module: the values of a demo made here, and every
// message of the real demos with its text exactly as the reader made it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/messagetexts.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "run_cli.h"
#include "support/demo_builder.h"
#include "support/shared_demos.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Gives two lowercase digits a byte, so that texts with quotes, newlines or bytes above 127
// compare as plain strings. The cast to unsigned char is needed before the shift: a negative char
// would give a negative index, while 0xe9 gives "e9".
std::string Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

class JsonCli : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "the document is read by the POSIX shell's python3; on Windows the "
                        "output is compared with the Linux build's byte for byte instead";
#endif
        if (std::system("command -v python3 >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no python3 here";
    }
    // dump --json of demo (with more arguments), and the lines json_lines.py makes of it.
    std::vector<std::string> parsed(const std::vector<std::string>& args, int status = 0) {
        const std::string json = files.file("dump.json");
        std::vector<std::string> all{"dump"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("--json");
        RunResult r = RunCli(all, tmp.path());
        // A load that fails can still print a document, so the caller passes the exit status it
        // expects and the output is parsed either way.
        EXPECT_EQ(r.status, status) << r.err;
        WriteFile(json, Bytes(r.out.begin(), r.out.end()));
        // Where char is signed, a byte above 127 is negative and fails the first comparison; where
        // it is unsigned, it fails the second. A NUL fails too, while a newline passes.
        for (char ch : r.out)
            EXPECT_TRUE(ch > 0 && ch < 127) << "the document is not plain ASCII";
        // Python's errors are joined to its output, so that a failed parse shows them in the
        // message below.
        const std::string command =
            "python3 '" + std::string(JSON_LINES_SCRIPT) + "' < '" + json + "' 2>&1";
        std::FILE* p = ::popen(command.c_str(), "r");
        std::string out;
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << "Python could not read the document:\n" << out;
        return Lines(out);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        WriteFile(files.file(name), bytes);
        return files.file(name);
    }
    TempDir files, tmp;
};

TEST_F(JsonCli, ValuesOfEveryKindOfFieldAndEveryByte) {
    std::string every;
    // Byte 0 is left out because it ends a string in the demo. The 255 others, with the kind's
    // byte before them and the ending 0 after, make the length 257 of the Print line below.
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string name = "Ra\\nger\xe9"; // a backslash before an n, and a byte above 127
    // The mask 3 says that volume 200 and attenuation 64 follow; 36 * 8 + 3 = 291 packs entity 36
    // above the three bits of channel 3. Then come sound 9 and six bytes of position: 4 + 2 + 1 +
    // 6 = 13 bytes.
    const Bytes sound = Cat({{6, 3, 200, 64}, I16(36 * 8 + 3), {9}, Bytes(6, 0)});
    // JSON has no number for NaN or the infinities, so these are expected back as strings.
    const std::string demo =
        write("all.dem", Demo("-1", {Block({Print(every), Time(0.1f), sound, UpdateName(3, name)},
                                           1.5f, -2.25f, NAN),
                                     Block({UpdateStat(3, -100), Nop(), Entity(7),
                                            Clientdata(0x4200), Cat({{17, 3, 0x4b}})},
                                           0.0f, INFINITY, -INFINITY)}));
    const std::vector<std::string> lines = parsed({demo});
    // A message's line starts with its offset in the file. The line "-1" with its newline takes 3
    // bytes, and a block's length and three floats take 16, so the first message is at 19. Block 0
    // holds 257 + 5 + 13 + 11 = 286 bytes, which puts block 1's first message at 19 + 286 + 16 =
    // 321.
    const std::vector<std::string> expected = {
        "demo -1 normal ",
        "block 0 286 [1.5, -2.25, \"nan\"] 15 0",
        "19|8|Print|257|" + Hex("print \"" + every + "\"") + "|Text=s:" + Hex(every),
        "276|7|Time|5|" + Hex("time 0.100000001490116") + "|Time stamp=n:0.100000001490116",
        "281|6|Sound|13|" + Hex("sound") +
            "|Volume=n:200,Attenuation=n:64,Channel=n:3,Entity=n:36,Sound=n:9",
        "294|13|Updatename|11|" + Hex("updatename \"" + name + "\"") +
            "|Player=n:3,Name=s:" + Hex(name),
        "block 1 28 [0, \"inf\", \"-inf\"] 15 0",
        "321|3|UpdateStat|6|" + Hex("updatestat 3 -100") + "|Key=n:3,Value=n:-100",
        "327|1|Nop|1|" + Hex("NOP") + "|",
        "328|128|UpdateEntity|2|" + Hex("updateentity 7 0") + "|-",
        "330|15|Clientdata|16|" + Hex("clientdata 16896") + "|-",
        "346|17|Updatecolor|3|" + Hex("updatecolors") + "|Player=n:3,Shirtcolor=n:4,Pantcolor=n:11",
    };
    EXPECT_EQ(lines, expected);

    // --block works as for the text.
    const std::vector<std::string> one = parsed({demo, "--block", "1"});
    // The demo's line, the block's and its five messages. The block keeps its number 1 though it
    // is printed alone, so its line equals that of the whole dump.
    ASSERT_EQ(one.size(), 7u);
    EXPECT_EQ(one[0], "demo -1 normal ");
    EXPECT_EQ(one[1], expected[6]);
}

TEST_F(JsonCli, ALoadStoppedAtABadMessageSaysSoAndListsWhatWasRead) {
    // Block 1 holds a Nop (1), a 0 that is no message, and another Nop that is not reached.
    const std::string demo = write("bad.dem", Demo("0", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    const std::vector<std::string> lines = parsed({demo}, 1);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("demo 0 bad-message ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(Hex("block 1")), std::string::npos) << lines[0];
    EXPECT_EQ(lines[3], "block 1 1 [0, 0, 0] 15 0"); // cut to the message before the bad one
}

TEST_F(JsonCli, NothingIsPrintedForAMissingBlockOrAnEmptyFile) {
    const std::string small = write("small.dem", Demo("0", {Block({Nop()})}));
    const std::string empty = write("empty.dem", {});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", small, "--json", "--block", "1"},
          std::vector<std::string>{"dump", empty, "--json"}}) {
        RunResult r = RunCli(args, tmp.path());
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_NE(r.err, "") << args[1];
    }
}

// Every message of the real demos, in order, with its place, kind, name, length and text exactly
// as the reader made them, and fields for exactly the kinds the editor edits, whose strings are
// the ones the texts show.
TEST_F(JsonCli, EveryMessageOfTheRealDemos) {
    const fs::path shared(REELWICK_SHARED_DEMOS);
    const fs::path demos[] = {shared / "vektar_demo1.dem", shared / "modern" / "libre_medsr.dem",
                              shared / "modern" / "libre_demo3_2024a.dem"};
    for (const fs::path& path : demos) {
        REQUIRE_SHARED_DEMOS(path.string());
        const std::vector<std::string> lines = parsed({path.string()});
        demo::Document doc;
        demo::ReadOptions options;
        const demo::LoadResult loaded = demo::ReadDemo(doc, path.string(), options);
        ASSERT_EQ(loaded.end, demo::LoadEnd::Normal);
        std::size_t at = 1, messages = 0;
        for (std::size_t b = 0; b < doc.blocks.size(); ++b) {
            demo::MessageBlock& block = *doc.blocks[b].block;
            ASSERT_LT(at, lines.size());
            ASSERT_EQ(lines[at++].rfind("block " + std::to_string(b) + " ", 0), 0u) << path;
            int row = 0;
            // The kinds' names depend on the protocol, which a serverinfo within the block can
            // change, so this copy follows the messages.
            demo::Protocol protocol = block.protocol;
            const std::vector<std::string> texts = demo::BlockTexts(doc, block);
            for (demo::Message* m = block.m.get(); !m->isTerminator(); m = m->next.get(), ++row) {
                ++messages;
                ASSERT_LT(at, lines.size()) << path;
                const std::string& line = lines[at++];
                const std::string head = std::to_string(m->pos) + "|" + std::to_string(m->kind) +
                                         "|" + std::string(demo::KindName(m->kind, protocol)) +
                                         "|" + std::to_string(m->len) + "|" +
                                         Hex(texts.at(static_cast<std::size_t>(row))) + "|";
                ASSERT_EQ(line.substr(0, head.size()), head) << path << " block " << b;
                const std::string fields = line.substr(head.size());
                // A lone "-" marks a kind that cannot be edited, unlike the empty string of a Nop,
                // which can be but has no fields.
                EXPECT_EQ(fields != "-", demo::IsEditable(m->kind)) << line;
                const std::string_view text = texts.at(static_cast<std::size_t>(row));
                if (m->kind == 8 || m->kind == 9 || m->kind == 26) {
                    // Takes what stands between the first quote and the last character: print "hi"
                    // has its quote at 6 and is 10 long, so 10 - 6 - 2 = 2 characters are taken
                    // from 7 on.
                    const std::size_t quote = text.find('"');
                    EXPECT_EQ(fields,
                              "Text=s:" + Hex(text.substr(quote + 1, text.size() - quote - 2)))
                        << line;
                }
                // The new protocol holds from the message after the serverinfo, hence row + 1; the
                // serverinfo's own line was checked under the old one.
                if (m->kind == demo::kind::Serverinfo)
                    protocol = demo::ProtocolAt(block, row + 1, path.string());
            }
        }
        EXPECT_EQ(at, lines.size()) << path;
        EXPECT_EQ(messages, static_cast<std::size_t>(loaded.messages)) << path;
    }
}

} // namespace
