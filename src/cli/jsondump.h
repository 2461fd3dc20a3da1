// SPDX-License-Identifier: GPL-3.0-or-later
// dump --json: a loaded demo as one JSON document, written out block by block as it is made.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "demo/io.h"
#include "demo/messagetexts.h"
#include "demo/model.h"
#include "demo/reader.h"

namespace cli {

// Appends bytes as a JSON string: each byte is the character of the same code, so 128-255 are
// written \u0080-\u00ff; control bytes and 127 are escaped too, and the document stays ASCII.
void AppendJsonString(std::string& out, std::string_view bytes);

// The shortest text that reads back as the same float; JSON has no infinities and no NaN, so
// those are written as the strings "inf", "-inf" and "nan".
void AppendFloat(std::string& out, float value);

// Writes the document to out in pieces. The bytes of the messages whose fields it shows come
// from file, the demo the document was read from (records that hold their bytes use those).
class JsonDump {
  public:
    JsonDump(std::FILE* out, const std::string& file);
    ~JsonDump();
    JsonDump(const JsonDump&) = delete;
    JsonDump& operator=(const JsonDump&) = delete;

    void begin(const demo::Document& doc, const demo::LoadResult& loaded);
    // index: the block's number in the demo. Throws demo::Error when file no longer holds the
    // bytes of a message it reads.
    void block(std::size_t index, const demo::MessageBlock& block);
    void end();

  private:
    void message(const demo::Message& r, demo::Protocol& protocol);
    std::span<const std::uint8_t> bytesOf(const demo::Message& r);
    void flushIfFull();

    std::FILE* out_;
    std::string file_;
    std::unique_ptr<demo::MessageTexts> texts_; // the messages' bytes, from begin() on
    demo::Text text_;
    std::string buf_;
    bool firstBlock_ = true;
};

} // namespace cli
