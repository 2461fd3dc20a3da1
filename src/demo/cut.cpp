// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts that keep the game's state; see cut.h.
#include "demo/cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/kinds.h"
#include "demo/limits.h"
#include "demo/messagetexts.h"
#include "demo/writer.h"

namespace demo {

namespace {

using game::Entity;
using game::GameState;

// One message's bytes, field by field, in the sizes of a protocol.
class Encoder {
  public:
    // The encoder keeps a reference to the protocol, not a copy, so the protocol must outlive it.
    // The put methods return the encoder itself, so a message can be chained in wire order from
    // its kind byte to take().
    explicit Encoder(const Protocol& p) : p_(p) {}

    // Keeps the low 8 bits of whatever it is given; callers rely on that when they pass flag
    // words, shifted values and negative numbers. So 300 goes out as 44 and -1 as 255.
    Encoder& byte(std::int64_t v) {
        b_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Low byte first. The shift keeps the sign, so negative numbers come out in two's complement:
    // -2 gives FE FF.
    Encoder& shortValue(std::int64_t v) {
        byte(v);
        return byte(v >> 8);
    }
    Encoder& longValue(std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            byte(v >> (8 * i));
        return *this;
    }
    Encoder& floatValue(float v) {
        std::uint8_t f[4];
        WriteF32(f, v);
        b_.insert(b_.end(), f, f + 4);
        return *this;
    }
    // The closing NUL is added here, so callers pass the text without one. A NUL inside the text
    // is copied as it is and would end the string early for a reader.
    Encoder& string(std::string_view s) {
        b_.insert(b_.end(), s.begin(), s.end());
        return byte(0);
    }
    // As the engines' MSG_ReadCoord reads them back.
    Encoder& coord(float v) {
        // The RMQ flags are tested from the widest form down, and the first one set decides; a
        // protocol with none of them falls through to the short at the end.
        if (p_.number == protocol::RMQ && (p_.flags & protocol::FloatCoord)) return floatValue(v);
        if (p_.number == protocol::RMQ && (p_.flags & protocol::Int32Coord))
            return longValue(std::lround(static_cast<double>(v) * 16));
        if (p_.number == protocol::RMQ && (p_.flags & protocol::Coord24)) {
            // Rounding down rather than toward zero keeps the fraction at 0 or above, as its byte
            // is unsigned. For -1.25 the whole part is -2 and the fraction 0.75, which gives the
            // short -2 and the byte 191.
            const double whole = std::floor(static_cast<double>(v));
            shortValue(static_cast<std::int64_t>(whole));
            return byte(std::lround((static_cast<double>(v) - whole) * 255));
        }
        // Eighths of a unit in a short: 100.5 becomes 804, and a value between two eighths is
        // rounded to the nearer one.
        return shortValue(std::lround(static_cast<double>(v) * 8));
    }
    // As MSG_ReadAngle reads them back.
    Encoder& angle(float v) {
        if (p_.number == protocol::RMQ && (p_.flags & protocol::FloatAngle)) return floatValue(v);
        if (p_.number == protocol::RMQ && (p_.flags & protocol::ShortAngle))
            return shortValue(std::lround(static_cast<double>(v) * 65536 / 360));
        // A full turn is 256 steps, and keeping the low byte wraps the angle: 90 gives 64, -90
        // gives 192 (the same direction as 270), and 360 gives 0.
        return byte(std::lround(static_cast<double>(v) * 256 / 360));
    }
    // Moves the bytes out, so it is the last call on an encoder.
    Bytes take() { return std::move(b_); }

  private:
    const Protocol& p_;
    Bytes b_;
};

Bytes Stufftext(std::string_view text) {
    Encoder e(kNetQuake);
    return e.byte(kind::Stufftext).string(text).take();
}

// What the level gives an entity that no update has named: its baseline.
Entity BaselineOf(const game::Level* level, std::size_t n) {
    // Both lists are checked against n separately, as nothing here guarantees that they are
    // equally long. Without a level, or without a baseline for n, the result is a default Entity.
    if (level && n < level->baselines.size() && n < level->hasBaseline.size() &&
        level->hasBaseline[n])
        return level->baselines[n];
    return {};
}

// An entity the state holds no update of is all zero, as the state's list fills it in.
Entity EntityOf(const GameState& s, std::size_t n) {
    return n < s.entities.size() ? s.entities[n] : Entity{};
}

// An entity update that shows entity n as e: every field that differs from its baseline.
Bytes EntityUpdate(std::size_t n, const Entity& e, const Entity& base, const Protocol& p) {
    const bool extended = IsExtended(p);
    // The flags say what differs from the baseline, not from the entity's previous update, because
    // a reader fills the fields left out from the baseline. An entity equal to its baseline
    // therefore still gets a valid update, of flags and number alone, which puts it back there.
    std::uint32_t bits = kUpdateFlagSignal;
    if (e.model != base.model) bits |= kUpdateFlagModel;
    if (e.frame != base.frame) bits |= kUpdateFlagFrame;
    if (e.colormap != base.colormap) bits |= kUpdateFlagColormap;
    if (e.skin != base.skin) bits |= kUpdateFlagSkin;
    if (e.effects != base.effects) bits |= kUpdateFlagEffects;
    const std::uint32_t origin[3] = {kUpdateFlagOrigin1, kUpdateFlagOrigin2, kUpdateFlagOrigin3};
    const std::uint32_t angle[3] = {kUpdateFlagAngle1, kUpdateFlagAngle2, kUpdateFlagAngle3};
    for (int i = 0; i < 3; ++i) {
        if (e.origin[i] != base.origin[i]) bits |= origin[i];
        if (e.angles[i] != base.angles[i]) bits |= angle[i];
    }
    if (n > 255) bits |= kUpdateFlagLongEntity;
    if (extended) {
        if (e.alpha != base.alpha) bits |= kUpdateFlagAlpha;
        // The high bytes follow the low ones, which the update then names too.
        if ((bits & kUpdateFlagModel) && e.model > 255) bits |= kUpdateFlagModel2;
        if ((bits & kUpdateFlagFrame) && e.frame > 255) bits |= kUpdateFlagFrame2;
        // Has to come after the alpha, model and frame flags, since it announces the third flag
        // byte that holds them. The test for the second flag byte comes later still, because the
        // extend flag travels in that byte.
        if (bits >> 16) bits |= kUpdateFlagExtend1;
    }
    if (bits >> 8) bits |= kUpdateFlagMoreBits;

    Encoder m(p);
    // An update has no kind byte of its own: the low flag byte comes first, and the signal bit in
    // it marks the message as an update.
    m.byte(bits);
    if (bits & kUpdateFlagMoreBits) m.byte(bits >> 8);
    if (bits & kUpdateFlagExtend1) m.byte(bits >> 16);
    if (bits & kUpdateFlagLongEntity)
        m.shortValue(static_cast<std::int64_t>(n));
    else
        m.byte(static_cast<std::int64_t>(n));
    if (bits & kUpdateFlagModel) m.byte(e.model);
    if (bits & kUpdateFlagFrame) m.byte(e.frame);
    if (bits & kUpdateFlagColormap) m.byte(e.colormap);
    if (bits & kUpdateFlagSkin) m.byte(e.skin);
    if (bits & kUpdateFlagEffects) m.byte(e.effects);
    // Origin and angle alternate axis by axis on the wire, so the two cannot be written in
    // separate loops.
    for (int i = 0; i < 3; ++i) {
        if (bits & origin[i]) m.coord(e.origin[i]);
        if (bits & angle[i]) m.angle(e.angles[i]);
    }
    // The high bytes come after all the older fields, frame before model. A model of 300 is
    // written as 44 in its usual place and as 1 at the very end.
    if (bits & kUpdateFlagAlpha) m.byte(e.alpha);
    if (bits & kUpdateFlagFrame2) m.byte(e.frame >> 8);
    if (bits & kUpdateFlagModel2) m.byte(e.model >> 8);
    return m.take();
}

// The fields a baseline and a static entity share, after the kind (and a baseline's number).
void BaselineFields(Encoder& m, const Entity& e, bool second) {
    // Stays 0 in the short form, so the tests below pick the one-byte fields and leave out the
    // alpha. In the second form the flag byte must go out before the model, as it tells the reader
    // how wide the model and frame are.
    std::uint32_t flags = 0;
    if (second) {
        if (e.model > 255) flags |= kBaselineFlagLargeModel;
        if (e.frame > 255) flags |= kBaselineFlagLargeFrame;
        if (e.alpha != 0) flags |= kBaselineFlagAlpha;
        m.byte(flags);
    }
    if (flags & kBaselineFlagLargeModel)
        m.shortValue(e.model);
    else
        m.byte(e.model);
    if (flags & kBaselineFlagLargeFrame)
        m.shortValue(e.frame);
    else
        m.byte(e.frame);
    m.byte(e.colormap).byte(e.skin);
    for (int i = 0; i < 3; ++i)
        m.coord(e.origin[i]).angle(e.angles[i]);
    if (flags & kBaselineFlagAlpha) m.byte(e.alpha);
}

// The long forms of 666 and 999, where the short ones cannot hold the entity.
bool NeedsSecondForm(const Entity& e, const Protocol& p) {
    return IsExtended(p) && (e.model > 255 || e.frame > 255 || e.alpha != 0);
}

Bytes Baseline(std::size_t n, const Entity& e, const Protocol& p) {
    // The same answer picks the kind byte and the layout of the fields. If the two disagreed, a
    // reader would misjudge the length and lose its place in the rest of the block.
    const bool second = NeedsSecondForm(e, p);
    Encoder m(p);
    m.byte(second ? kind::Spawnbaseline2 : kind::Spawnbaseline)
        .shortValue(static_cast<std::int64_t>(n));
    BaselineFields(m, e, second);
    return m.take();
}

Bytes Static(const Entity& e, const Protocol& p) {
    const bool second = NeedsSecondForm(e, p);
    Encoder m(p);
    m.byte(second ? kind::Spawnstatic2 : kind::Spawnstatic);
    BaselineFields(m, e, second);
    return m.take();
}

Bytes StaticSound(const game::StaticSound& s, const Protocol& p) {
    // Only the sound number can call for the long form. Outside the extended protocols the number
    // is always written as one byte.
    const bool large = IsExtended(p) && s.sound > 255;
    Encoder m(p);
    m.byte(large ? kind::Spawnstaticsound2 : kind::Spawnstaticsound);
    for (float c : s.origin)
        m.coord(c);
    if (large)
        m.shortValue(s.sound);
    else
        m.byte(s.sound);
    return m.byte(s.volume).byte(s.attenuation).take();
}

// A clientdata that gives the client to's view and the stats it carries.
Bytes Clientdata(const GameState& to, const Protocol& p) {
    namespace st = game::stat;
    const auto& s = to.stats;
    // Unlike the entity updates, this message depends on the target state alone: a field left out
    // is read back as its default, 22 for the view height and 0 for the others. The items are
    // always written, so their flag is set from the start.
    std::uint32_t bits = kClientFlagItems;
    if (to.viewHeight != 22) bits |= kClientFlagViewHeight;
    if (to.idealPitch != 0) bits |= 1u << 1;
    for (int i = 0; i < 3; ++i) {
        if (to.punchAngle[i] != 0) bits |= 1u << (2 + i);
        if (to.velocity[i] != 0) bits |= 1u << (5 + i);
    }
    if (to.onGround) bits |= 1u << 10;
    if (to.inWater) bits |= 1u << 11;
    if (s[st::WeaponFrame] != 0) bits |= kClientFlagWeaponFrame;
    if (s[st::Armor] != 0) bits |= kClientFlagArmor;
    if (s[st::Weapon] != 0) bits |= kClientFlagWeapon;
    // The high bytes of 666 and 999, bits 16 to 22 and 24 in the order they follow.
    constexpr std::array<std::pair<int, int>, 8> kHigh{{{16, st::Weapon},
                                                        {17, st::Armor},
                                                        {18, st::Ammo},
                                                        {19, st::Shells},
                                                        {20, st::Nails},
                                                        {21, st::Rockets},
                                                        {22, st::Cells},
                                                        {24, st::WeaponFrame}}};
    if (IsExtended(p)) {
        // Tests the second byte by itself, so a stat of 256, whose low byte is 0, still gets its
        // high byte sent.
        for (const auto& [bit, stat] : kHigh)
            if ((s[stat] >> 8) & 0xFF) bits |= 1u << bit;
        // Extend2 is itself a bit above 15, so it must be set before the test for Extend1; the
        // other way round, its own flag byte could go unannounced.
        if (bits >> 24) bits |= kClientFlagExtend2;
        if (bits >> 16) bits |= kClientFlagExtend1;
    }

    Encoder m(p);
    // Only the low 16 flag bits fit here; the upper ones follow in the two extra bytes when the
    // extend flags announce them.
    m.byte(kind::Clientdata).shortValue(bits);
    if (bits & kClientFlagExtend1) m.byte(bits >> 16);
    if (bits & kClientFlagExtend2) m.byte(bits >> 24);
    if (bits & kClientFlagViewHeight) m.byte(to.viewHeight);
    if (bits & (1u << 1)) m.byte(to.idealPitch);
    for (int i = 0; i < 3; ++i) {
        if (bits & (1u << (2 + i))) m.byte(to.punchAngle[i]);
        // Velocity travels in steps of 16 units, so 320 is sent as 20 and the remainder of a value
        // between two steps is lost.
        if (bits & (1u << (5 + i))) m.byte(to.velocity[i] / 16);
    }
    m.longValue(static_cast<std::int32_t>(to.items));
    if (bits & kClientFlagWeaponFrame) m.byte(s[st::WeaponFrame]);
    if (bits & kClientFlagArmor) m.byte(s[st::Armor]);
    if (bits & kClientFlagWeapon) m.byte(s[st::Weapon]);
    m.shortValue(s[st::Health]).byte(s[st::Ammo]);
    for (int stat : {st::Shells, st::Nails, st::Rockets, st::Cells})
        m.byte(s[stat]);
    m.byte(s[st::ActiveWeapon]);
    for (const auto& [bit, stat] : kHigh)
        if (bits & (1u << bit)) m.byte(s[stat] >> 8);
    return m.take();
}

bool ClientdataDiffers(const GameState& a, const GameState& b) {
    return a.items != b.items || a.viewHeight != b.viewHeight || a.idealPitch != b.idealPitch ||
           a.punchAngle != b.punchAngle || a.velocity != b.velocity || a.onGround != b.onGround ||
           a.inWater != b.inWater;
}

// The stats that every clientdata sets.
bool CarriedStatsDiffer(const GameState& a, const GameState& b) {
    namespace st = game::stat;
    // This list has to match the stats that Clientdata writes. A stat missing here would not by
    // itself cause a clientdata and would be left to the single stat updates in StateMessages.
    for (int stat : {st::Health, st::Weapon, st::Ammo, st::Armor, st::WeaponFrame, st::Shells,
                     st::Nails, st::Rockets, st::Cells, st::ActiveWeapon})
        if (a.stats[stat] != b.stats[stat]) return true;
    return false;
}

void Replay(GameState& state, const std::vector<Bytes>& messages, const Protocol& p) {
    for (const Bytes& m : messages)
        game::Apply(state, m, p);
}

std::unique_ptr<MessageBlock> MadeBlock(const std::array<float, 3>& angles, const Protocol& p) {
    auto block = std::make_unique<MessageBlock>();
    block->angles = angles;
    block->protocol = p;
    return block;
}

// Appends a record of bytes at the end of block's chain; tail is the last record's next.
void Append(MessageBlock& block, std::unique_ptr<Message>*& tail, Bytes bytes) {
    // The new record takes over what tail pointed at, so whatever ends the chain stays behind it.
    // The bytes must not be empty, as the first one gives the kind, and the block's len grows
    // along with the chain.
    auto r = std::make_unique<Message>();
    r->kind = bytes[0];
    r->len = static_cast<std::int32_t>(bytes.size());
    r->data = MsgBytes::Make(bytes);
    block.len += r->len;
    r->next = std::move(*tail);
    *tail = std::move(r);
    // Points into the record just added, which lives on the heap, so the pointer stays good while
    // later records are appended.
    tail = &(*tail)->next;
}

bool HoldsKind(const MessageBlock& block, int kind) {
    // Stops at the record without a next, the terminator, whose kind is not compared. The block
    // must have at least that record, since the first pointer is followed unchecked.
    for (const Message* r = block.m.get(); r->next; r = r->next.get())
        if (r->kind == kind) return true;
    return false;
}

} // namespace

bool IsMadeMark(std::span<const std::uint8_t> message) {
    // The two extra bytes are the kind and the closing NUL. The size is compared first, which is
    // what makes reading the first and last byte and the memcmp valid.
    return message.size() == kMadeMarkText.size() + 2 && message[0] == kind::Stufftext &&
           message.back() == 0 &&
           std::memcmp(message.data() + 1, kMadeMarkText.data(), kMadeMarkText.size()) == 0;
}

std::vector<Bytes> StateMessages(const GameState& from, const GameState& to, const Protocol& p) {
    std::vector<Bytes> out;
    const game::Level* level = to.level.get();
    const game::Level* fromLevel = from.level.get();

    // The screen over the world first: the intermission takes the clock of its beginning.
    if (to.screen != from.screen) {
        if (to.screen == game::Screen::Intermission) {
            // The clock is set to the completion time just before the intermission starts, because
            // the intermission takes its time from the clock at that moment. The time message
            // after this branch then moves the clock on to its real value.
            out.push_back(Encoder(p).byte(kind::Time).floatValue(to.completedTime).take());
            out.push_back(Encoder(p).byte(kind::Intermission).take());
        } else if (to.screen == game::Screen::Finale || to.screen == game::Screen::Cutscene) {
            out.push_back(Encoder(p).byte(kind::Time).floatValue(to.completedTime).take());
            out.push_back(
                Encoder(p)
                    .byte(to.screen == game::Screen::Finale ? kind::Finale : kind::Cutscene)
                    .string(to.screenText)
                    .take());
        }
    }
    // At this point out holds something only if a screen was opened above, which moved the clock.
    // The time is then sent again even where both states agree on it.
    if (to.time != from.time || !out.empty())
        out.push_back(Encoder(p).byte(kind::Time).floatValue(to.time).take());

    if (to.viewEntity != from.viewEntity)
        out.push_back(Encoder(p).byte(kind::Setview).shortValue(to.viewEntity).take());
    if (to.cdTrack != from.cdTrack || to.cdLoop != from.cdLoop)
        out.push_back(Encoder(p).byte(kind::Cdtrack).byte(to.cdTrack).byte(to.cdLoop).take());
    for (std::size_t i = 0; i < to.lightstyles.size(); ++i)
        if (to.lightstyles[i] != from.lightstyles[i])
            out.push_back(Encoder(p)
                              .byte(kind::Lightstyle)
                              .byte(static_cast<std::int64_t>(i))
                              .string(to.lightstyles[i])
                              .take());
    for (std::size_t i = 0; i < to.players.size(); ++i) {
        const game::Player none;
        const game::Player& was = i < from.players.size() ? from.players[i] : none;
        const game::Player& is = to.players[i];
        const auto slot = static_cast<std::int64_t>(i);
        if (is.name != was.name)
            out.push_back(Encoder(p).byte(kind::Updatename).byte(slot).string(is.name).take());
        if (is.frags != was.frags)
            out.push_back(
                Encoder(p).byte(kind::Updatefrags).byte(slot).shortValue(is.frags).take());
        if (is.colors != was.colors)
            out.push_back(Encoder(p).byte(kind::Updatecolors).byte(slot).byte(is.colors).take());
    }
    if (to.viewAngles != from.viewAngles) {
        Encoder m(p);
        m.byte(kind::Setangle);
        for (float a : to.viewAngles)
            m.angle(a);
        out.push_back(m.take());
    }
    if (to.paused != from.paused)
        out.push_back(Encoder(p).byte(kind::Setpause).byte(to.paused ? 1 : 0).take());
    if (IsExtended(p)) {
        if (level && (!fromLevel || level->skybox != fromLevel->skybox))
            out.push_back(Encoder(p).byte(kind::Skybox).string(level->skybox).take());
        if (to.fog != from.fog) {
            Encoder m(p);
            // Density and colours are fractions scaled to a byte, so 0.5 becomes 128. The short of
            // 0 after them is the fade time, which makes the fog change at once.
            m.byte(kind::Fog).byte(std::lround(to.fog.density * 255));
            for (float c : to.fog.color)
                m.byte(std::lround(c * 255));
            out.push_back(m.shortValue(0).take());
        }
    }

    // What the level got after its signon: baselines, static entities and sounds.
    if (level && fromLevel && level != fromLevel) {
        // Reached only when the two states hold different level objects; sharing one means nothing
        // was added. Baselines are compared one by one, while statics and sounds are taken as
        // lists that only grow, so just the entries past the old length are sent.
        for (std::size_t n = 0; n < level->baselines.size(); ++n) {
            const bool has = n < level->hasBaseline.size() && level->hasBaseline[n];
            if (has && BaselineOf(level, n) != BaselineOf(fromLevel, n))
                out.push_back(Baseline(n, level->baselines[n], p));
        }
        for (std::size_t i = fromLevel->statics.size(); i < level->statics.size(); ++i)
            out.push_back(Static(level->statics[i], p));
        for (std::size_t i = fromLevel->staticSounds.size(); i < level->staticSounds.size(); ++i)
            out.push_back(StaticSound(level->staticSounds[i], p));
    }

    // The player's view and stats: a clientdata as the server sends every frame, then each stat
    // that it does not carry (the kills, the secrets and their totals ...).
    GameState after = from;
    // Applies the messages made so far to a copy of the starting state, so the comparisons below
    // see what a player would really hold by then, side effects included.
    Replay(after, out, p);
    if (ClientdataDiffers(after, to) || CarriedStatsDiffer(after, to)) {
        out.push_back(Clientdata(to, p));
        // The clientdata is applied as well, so the stat loop sees what it delivered. With 300
        // shells under a protocol without high bytes, it carries only 44; the difference shows up
        // below and a stat update sends the full 300. The stat updates must follow the clientdata,
        // which would otherwise overwrite them.
        game::Apply(after, out.back(), p);
    }
    for (std::size_t i = 0; i < to.stats.size(); ++i)
        if (after.stats[i] != to.stats[i])
            out.push_back(Encoder(p)
                              .byte(kind::UpdateStat)
                              .byte(static_cast<std::int64_t>(i))
                              .longValue(to.stats[i])
                              .take());

    // The last known fields of every entity, where they are not what the signon left.
    for (std::size_t n = 0; n < to.entities.size(); ++n) {
        const Entity e = to.entities[n];
        // Whether an update is needed is judged against the starting state, but its contents are
        // worked out against the baseline, as that is what a reader starts from.
        if (e == EntityOf(from, n)) continue;
        out.push_back(EntityUpdate(n, e, BaselineOf(level, n), p));
    }
    return out;
}

std::vector<std::unique_ptr<MessageBlock>> MadeBlocks(const GameState& from, const GameState& to,
                                                      const Protocol& protocol,
                                                      const std::array<float, 3>& angles) {
    // Each made block opens with this mark, the message that IsMadeMark recognises.
    const Bytes mark = Stufftext(kMadeMarkText);
    const std::int32_t limit = BlockLimit(protocol, protocol);
    std::vector<std::unique_ptr<MessageBlock>> blocks;
    std::unique_ptr<Message>* tail = nullptr;
    const auto begin = [&] {
        blocks.push_back(MadeBlock(angles, protocol));
        // Aims at the chain inside the block on the heap, so it survives the vector of blocks
        // moving its pointers as it grows.
        tail = &blocks.back()->m;
        Append(*blocks.back(), tail, mark);
    };
    // Started before the loop, so there is at least one block, holding just the mark, even when
    // the two states do not differ.
    begin();
    for (Bytes& m : StateMessages(from, to, protocol)) {
        // The sum is taken in 64 bits so that it cannot overflow. A block may be filled exactly to
        // the limit; the first message that would pass it opens a new block, and messages are not
        // split.
        if (blocks.back()->len + static_cast<std::int64_t>(m.size()) > limit) begin();
        Append(*blocks.back(), tail, std::move(m));
    }
    return blocks;
}

CutPlan PlanCut(const Document& doc, std::size_t first, std::size_t last) {
    const std::size_t n = doc.blocks.size();
    if (first > last)
        throw Error("The stretch from block " + std::to_string(first) + " to block " +
                    std::to_string(last) + " is empty: its first block comes after its last.");
    if (last >= n)
        throw Error("The stretch from block " + std::to_string(first) + " to block " +
                    std::to_string(last) + " lies outside the demo, which has " +
                    std::to_string(n) + (n == 1 ? " block." : " blocks."));
    CutPlan plan;
    plan.first = first;
    plan.last = last;
    // s is one more than the index being looked at, so the unsigned count can reach 0 to mean that
    // no serverinfo was found. With first 5 and a serverinfo in block 3, s runs 6, 5, 4 and stops,
    // giving signonFirst 3 and signonEnd 4.
    std::size_t s = first + 1;
    while (s > 0 && !HoldsKind(*doc.blocks[s - 1].block, kind::Serverinfo))
        --s;
    if (s == 0) return plan;
    plan.signonFirst = s - 1;
    plan.signonEnd = s;
    MessageTexts texts(doc);
    // Looks for the end of the signon, the block with signon stage 3, and may go beyond last to
    // find it. If the next serverinfo or the end of the demo comes first, the signon counts as the
    // serverinfo's block alone.
    for (std::size_t i = plan.signonFirst; i < n; ++i) {
        const MessageBlock& b = *doc.blocks[i].block;
        if (i > plan.signonFirst && HoldsKind(b, kind::Serverinfo)) break;
        bool stage3 = false;
        // A signon message is its kind byte and the stage, so the length is checked before the
        // second byte is read.
        for (const Message* r = b.m.get(); r->next && !stage3; r = r->next.get())
            if (r->kind == kind::Signon && r->len == 2) stage3 = texts.bytes(*r)[1] == 3;
        if (stage3) {
            plan.signonEnd = i + 1;
            break;
        }
    }
    // With a signon in blocks 3 to 6, signonEnd is 7. A stretch from block 10 skips blocks 7 to 9,
    // so made blocks must bridge them. One from block 5 starts inside the signon, which is written
    // whole, so it needs no bridge and goes on at block 7; if last is below 7, nothing follows the
    // signon.
    plan.made = first >= plan.signonEnd;
    plan.first = std::max(first, plan.signonEnd);
    return plan;
}

std::optional<BlockStretch> StretchInTime(const Timeline& timeline, float t1, float t2) {
    const auto& blocks = timeline.blocks();
    // Carries the last time seen, so a block without a time of its own counts as being at that
    // time. Blocks before the first time are passed over.
    std::optional<float> clock;
    std::optional<BlockStretch> stretch;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].hasTime) clock = blocks[i].time;
        if (!clock) continue;
        if (stretch) {
            // Only a clock above t2 ends the stretch; one that falls back below t1, as when a new
            // level starts, does not. For clocks 1, 2, 3, 4 with t1 2 and t2 3, the result is
            // blocks 1 to 2.
            if (*clock > t2) break;
            stretch->last = i;
        } else if (*clock >= t1) {
            // The clock jumped over the whole span, say from 1 to 9 with 2 to 3 asked for, so
            // there is nothing to cut.
            if (*clock > t2) return std::nullopt;
            stretch = BlockStretch{i, i};
        }
    }
    return stretch;
}

std::size_t WriteCut(Document& doc, game::GameStates& states, std::size_t first, std::size_t last,
                     const std::string& outPath, Progress* progress, bool replaceReadOnly) {
    const CutPlan plan = PlanCut(doc, first, last);
    // Owns the made blocks until the function returns. The list handed to WriteBlocks holds
    // pointers into it, so they are taken only once it has stopped growing.
    std::vector<BlockItem> made;
    if (plan.made) {
        // The bridge runs from the state after the signon's last block to the state after the
        // block just before the stretch. plan.made implies that first is at least signonEnd, which
        // is at least 1, so neither subtraction can wrap.
        const game::GameState from = states.at(doc, plan.signonEnd - 1);
        const game::GameState to = states.at(doc, plan.first - 1);
        const BlockItem& before = doc.blocks[plan.first - 1];
        const Protocol protocol = to.level ? to.level->protocol : before.block->protocol;
        // Each known by the number of the block whose state it brings.
        for (auto& b : MadeBlocks(from, to, protocol, before.block->angles)) {
            // Counted before the block is moved into the list, after which b is empty.
            const auto messages = static_cast<std::int32_t>(MessageCount(*b));
            made.push_back({std::move(b), before.number, messages});
        }
    }
    // The order is what makes the cut play: the signon sets up the level, the made blocks bring
    // the state forward, and the stretch continues from there.
    std::vector<const BlockItem*> blocks;
    for (std::size_t i = plan.signonFirst; i < plan.signonEnd; ++i)
        blocks.push_back(&doc.blocks[i]);
    for (const BlockItem& item : made)
        blocks.push_back(&item);
    for (std::size_t i = plan.first; i <= plan.last; ++i)
        blocks.push_back(&doc.blocks[i]);
    WriteBlocks(doc, blocks, outPath, doc.workFile, progress, replaceReadOnly);
    return made.size();
}

} // namespace demo
