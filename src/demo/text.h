// SPDX-License-Identifier: GPL-3.0-or-later
// A compact read-mostly string for display texts: up to 23 bytes inline in 24 bytes, longer
// texts on the heap. A loaded demo holds one per message, so the size of this matters: nearly
// every display text of a demo (an entity update's "updateentity 12 3459") is 23 bytes or less.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace demo {

class Text {
  public:
    Text() noexcept { setInline(0); }
    Text(std::string_view s) { assign(s); }
    Text(const char* s) { assign(std::string_view(s)); }
    Text(const std::string& s) { assign(std::string_view(s)); }
    Text(const Text& other) { assign(other.view()); }

    // Writes a text of exactly n bytes straight into place: fill(char* out) writes them. A
    // short text is made where it stays, with no copy that would read back bytes whose stores
    // have not landed yet (a stall on every message of a load).
    template <typename Fill> void assignFilled(std::size_t n, Fill fill) {
        release();
        if (n <= kInlineCapacity) {
            fill(static_cast<char*>(buf_));
            buf_[kTag] = static_cast<char>(n);
            return;
        }
        char* p = std::allocator<char>().allocate(n);
        fill(p);
        setHeap(p, n);
    }
    static constexpr std::size_t kInlineCapacity = 23;

    // The same for a text that holds nothing on the heap and n <= kInlineCapacity: with no
    // call to free anything, the caller's fast path keeps no registers for one.
    bool holdsHeap() const noexcept { return onHeap(); }
    template <typename Fill> void fillInline(std::size_t n, Fill fill) {
        fill(static_cast<char*>(buf_));
        buf_[kTag] = static_cast<char>(n);
    }

    // From a builder's buffer that holds at least kInlineCapacity readable bytes: a short
    // text is then copied with one fixed-size move instead of a call to memcpy.
    void assignPadded(const char* padded, std::size_t n) {
        release();
        if (n <= kInlineCapacity) {
            std::memcpy(buf_, padded, kInlineCapacity);
            buf_[kTag] = static_cast<char>(n);
        } else {
            assign(std::string_view(padded, n));
        }
    }
    Text(Text&& other) noexcept {
        std::memcpy(buf_, other.buf_, sizeof buf_);
        other.setInline(0);
    }
    Text& operator=(const Text& other) {
        if (this != &other) {
            Text copy(other);
            swap(copy);
        }
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(buf_, other.buf_, sizeof buf_);
            other.setInline(0);
        }
        return *this;
    }
    Text& operator=(std::string_view s) {
        // A short text over an inline one is copied in place (memmove: s may be a piece of
        // this text); anything else is copied first and then moved in.
        if (s.size() <= kInlineCapacity && !onHeap()) {
            std::memmove(buf_, s.data(), s.size());
            setInline(s.size());
            return *this;
        }
        return *this = Text(s);
    }
    Text& operator=(const char* s) { return *this = std::string_view(s); }
    Text& operator=(const std::string& s) { return *this = std::string_view(s); }
    ~Text() { release(); }

    void swap(Text& other) noexcept {
        char tmp[sizeof buf_];
        std::memcpy(tmp, buf_, sizeof buf_);
        std::memcpy(buf_, other.buf_, sizeof buf_);
        std::memcpy(other.buf_, tmp, sizeof buf_);
    }

    std::string_view view() const noexcept {
        if (onHeap()) return {heapPtr(), heapSize()};
        return {buf_, static_cast<std::size_t>(static_cast<unsigned char>(buf_[kTag]))};
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const Text& a, const Text& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.view(); }

  private:
    static constexpr std::size_t kTag = kInlineCapacity;
    static constexpr unsigned char kHeap = 0xFF;

    bool onHeap() const noexcept { return static_cast<unsigned char>(buf_[kTag]) == kHeap; }
    char* heapPtr() const noexcept {
        char* p;
        std::memcpy(&p, buf_, sizeof p);
        return p;
    }
    std::size_t heapSize() const noexcept {
        std::size_t n;
        std::memcpy(&n, buf_ + sizeof(char*), sizeof n);
        return n;
    }
    void setInline(std::size_t n) noexcept { buf_[kTag] = static_cast<char>(n); }
    void setHeap(char* p, std::size_t n) noexcept {
        std::memcpy(buf_, &p, sizeof p);
        std::memcpy(buf_ + sizeof p, &n, sizeof n);
        buf_[kTag] = static_cast<char>(kHeap);
    }
    void assign(std::string_view s) {
        if (s.size() <= kInlineCapacity) {
            if (!s.empty()) std::memcpy(buf_, s.data(), s.size());
            setInline(s.size());
            return;
        }
        char* p = std::allocator<char>().allocate(s.size());
        std::memcpy(p, s.data(), s.size());
        setHeap(p, s.size());
    }
    void release() noexcept {
        if (onHeap()) std::allocator<char>().deallocate(heapPtr(), heapSize());
        setInline(0);
    }

    char buf_[kInlineCapacity + 1];
};

} // namespace demo
