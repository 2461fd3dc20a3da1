// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/mappath.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "demo/errors.h"
#include "demo/kindcodes.h"
#include "demo/kinds.h"
#include "demo/messagetexts.h"

namespace demo::map {

namespace {

struct Named {
    std::string_view name;
    EntityClass kind;
};

// The models of the game's code (id1 and the two mission packs) by the name of their file in
// progs/ without ".mdl"; names that begin so (bolt, bolt2, bolt3) are matched by prefixes below.
constexpr std::array kProgs = {
    // Monsters.
    Named{"soldier", EntityClass::Monster},
    Named{"dog", EntityClass::Monster},
    Named{"ogre", EntityClass::Monster},
    Named{"knight", EntityClass::Monster},
    Named{"hknight", EntityClass::Monster},
    Named{"wizard", EntityClass::Monster},
    Named{"zombie", EntityClass::Monster},
    Named{"shambler", EntityClass::Monster},
    Named{"demon", EntityClass::Monster},
    Named{"shalrath", EntityClass::Monster},
    Named{"enforcer", EntityClass::Monster},
    Named{"fish", EntityClass::Monster},
    Named{"tarbaby", EntityClass::Monster},
    Named{"boss", EntityClass::Monster},
    Named{"oldone", EntityClass::Monster},
    Named{"scor", EntityClass::Monster},     // the mission packs' scorpion,
    Named{"spider", EntityClass::Monster},   // spider,
    Named{"golem", EntityClass::Monster},    // golem,
    Named{"armabody", EntityClass::Monster}, // Armagon,
    Named{"grem", EntityClass::Monster},     // gremlin,
    Named{"mummy", EntityClass::Monster},    // mummy,
    Named{"eel2", EntityClass::Monster},     // electric eel,
    Named{"dragon", EntityClass::Monster},   // dragon,
    Named{"lavaman", EntityClass::Monster},  // lava man,
    Named{"wrath", EntityClass::Monster},    // wrath,
    Named{"morph1", EntityClass::Monster},   // and the morphing guardian
    // Items: armour, a dropped backpack, the weapons, keys, runes and powerups.
    Named{"armor", EntityClass::Item},
    Named{"backpack", EntityClass::Item},
    Named{"w_s_key", EntityClass::Item},
    Named{"w_g_key", EntityClass::Item},
    Named{"m_s_key", EntityClass::Item},
    Named{"m_g_key", EntityClass::Item},
    Named{"b_s_key", EntityClass::Item},
    Named{"b_g_key", EntityClass::Item},
    Named{"invulner", EntityClass::Item},
    Named{"quaddama", EntityClass::Item},
    Named{"suit", EntityClass::Item},
    Named{"invisibl", EntityClass::Item},
    // Players: the invisible player is shown as its eyes.
    Named{"player", EntityClass::Player},
    Named{"eyes", EntityClass::Player},
    // Projectiles.
    Named{"missile", EntityClass::Projectile},
    Named{"grenade", EntityClass::Projectile},
    Named{"spike", EntityClass::Projectile},
    Named{"s_spike", EntityClass::Projectile},
    Named{"laser", EntityClass::Projectile},
    Named{"lavaball", EntityClass::Projectile},
    Named{"v_spike", EntityClass::Projectile},
    Named{"k_spike", EntityClass::Projectile},
    Named{"w_spike", EntityClass::Projectile},
    Named{"zom_gib", EntityClass::Projectile},
};

// Families of names in progs/: the weapons one picks up (g_shot, g_nail2 ...), the runes (end1 to
// end4), the lightning bolts.
constexpr std::array kProgsPrefixes = {
    Named{"g_", EntityClass::Item},
    Named{"end", EntityClass::Item},
    Named{"bolt", EntityClass::Projectile},
};

// The brush models of the items in maps/: b_bh10, b_bh25, b_bh100 (health), b_shell0, b_nail1,
// b_rock0, b_batt1 ... (ammunition); the exploding boxes b_explob and b_exbox2 are not items.
EntityClass MapsModelClass(std::string_view stem) {
    if (stem.starts_with("b_ex")) return EntityClass::Other;
    if (stem.starts_with("b_")) return EntityClass::Item;
    return EntityClass::Other;
}

// The name of a file under folder ("progs/") with extension (".mdl") without either; empty when
// name is no such file.
std::string_view Stem(std::string_view name, std::string_view folder, std::string_view extension) {
    if (name.size() <= folder.size() + extension.size() || !name.starts_with(folder) ||
        !name.ends_with(extension))
        return {};
    return name.substr(folder.size(), name.size() - folder.size() - extension.size());
}

// The entity number an update names (its flag bytes first, as the client reads them); -1 when
// the bytes end before it.
int UpdatedEntity(std::span<const std::uint8_t> update, bool extended) {
    std::size_t at = 1;
    std::uint32_t bits = update[0] & kUpdateKindFlags;
    auto next = [&]() -> std::uint32_t { return at < update.size() ? update[at++] : 0; };
    if (bits & kUpdateFlagMoreBits) bits |= next() << 8;
    if (extended) {
        if (bits & kUpdateFlagExtend1) bits |= next() << 16;
        if (bits & kUpdateFlagExtend2) bits |= next() << 24;
    }
    if (!(bits & kUpdateFlagLongEntity)) return at < update.size() ? update[at] : -1;
    if (at + 2 > update.size()) return -1;
    return static_cast<std::int16_t>(update[at] | update[at + 1] << 8);
}

// Where the view entity is in s: at its last update when one came in the level (updated);
// nothing before a setview or before its first update. A client shows no entity at its baseline
// alone, and a player's baseline is made before the player is placed (the world's origin in
// every real demo).
std::optional<Vec3> PlaceOf(const game::GameState& s, const std::vector<bool>& updated) {
    if (s.viewEntity <= 0) return std::nullopt; // the world is nobody's view
    const auto v = static_cast<std::size_t>(s.viewEntity);
    if (v < updated.size() && updated[v] && v < s.entities.size()) return s.entities[v].origin;
    return std::nullopt;
}

} // namespace

std::string_view ClassName(EntityClass c) {
    switch (c) {
    case EntityClass::Monster:
        return "monster";
    case EntityClass::Item:
        return "item";
    case EntityClass::Player:
        return "player";
    case EntityClass::Projectile:
        return "projectile";
    case EntityClass::Other:
        break;
    }
    return "other";
}

EntityClass ClassOf(std::string_view model) {
    // The game's names are lower case; a map's or a mod's may not be.
    std::string lower(model);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (const std::string_view stem = Stem(lower, "progs/", ".mdl"); !stem.empty()) {
        for (const Named& n : kProgs)
            if (stem == n.name) return n.kind;
        for (const Named& n : kProgsPrefixes)
            if (stem.starts_with(n.name)) return n.kind;
        return EntityClass::Other;
    }
    if (const std::string_view stem = Stem(lower, "maps/", ".bsp"); !stem.empty())
        return MapsModelClass(stem);
    return EntityClass::Other;
}

std::optional<std::size_t> Path::nearest(float x, float y, float radius, float zLow,
                                         float zHigh) const {
    std::optional<std::size_t> best;
    float bestDistance = radius * radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].origin[2] < zLow || points[i].origin[2] > zHigh) continue;
        const float dx = points[i].origin[0] - x, dy = points[i].origin[1] - y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance || (!best && d == bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::pair<std::size_t, std::size_t>>
Path::blocksIn(float x0, float y0, float x1, float y1, float zLow, float zHigh) const {
    const auto [xLow, xHigh] = std::minmax(x0, x1);
    const auto [yLow, yHigh] = std::minmax(y0, y1);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const PathPoint& p : points) {
        const Vec3& o = p.origin;
        if (o[0] < xLow || o[0] > xHigh || o[1] < yLow || o[1] > yHigh || o[2] < zLow ||
            o[2] > zHigh)
            continue;
        if (!ranges.empty() && ranges.back().second + 1 == p.block)
            ranges.back().second = p.block;
        else
            ranges.emplace_back(p.block, p.block);
    }
    return ranges;
}

namespace {

// Replays the blocks of a level from the state s before its first one, putting a point on the
// path after each block. With viewOnly, the updates of entities other than the view entity are
// passed over unread (they are most of the messages, and change nothing of the view entity's);
// when the view then moves to an entity whose update was passed over, the replay cannot go on
// and gives false, so that the caller replays the level whole.
bool ReplayLevel(const Document& doc, game::GameState s, std::size_t first, std::size_t end,
                 bool viewOnly, Path& path) {
    // The entities updated since the level began, and those whose updates were passed over.
    std::vector<bool> updated, passed;
    MessageTexts texts(doc);
    for (std::size_t b = first; b < end; ++b) {
        const MessageBlock& block = *doc.blocks[b].block;
        // As the reader reads them: the block's protocol, changed by a serverinfo in it.
        Protocol protocol = block.protocol;
        for (const Message* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
            std::span<const std::uint8_t> bytes;
            try {
                bytes = texts.bytes(*r);
            } catch (const Error&) {
                continue; // no longer in the work file: it changes nothing, as in the replay
            }
            if (bytes.empty()) continue;
            const bool extended = IsExtended(protocol);
            if (IsEntityUpdate(bytes[0], extended)) {
                const int number = UpdatedEntity(bytes, extended);
                if (number < 0) continue; // refused
                const auto n = static_cast<std::size_t>(number);
                if (viewOnly && number != s.viewEntity) {
                    if (n >= passed.size()) passed.resize(n + 1);
                    passed[n] = true;
                    continue;
                }
                // No update leaves an entity seen after the current frame: a mark that only an
                // update the client takes replaces.
                const bool known = n < s.seen.size();
                const std::uint32_t was = known ? s.seen[n] : 0;
                if (known) s.seen[n] = s.frames + 1;
                game::Apply(s, bytes, protocol);
                if (n < s.seen.size() && s.seen[n] == s.frames) {
                    if (n >= updated.size()) updated.resize(n + 1);
                    updated[n] = true;
                } else if (known) {
                    s.seen[n] = was;
                }
                continue;
            }
            const std::int32_t levelBefore = s.levelNumber;
            const std::int32_t viewBefore = s.viewEntity;
            game::Apply(s, bytes, protocol);
            if (r->kind == kind::Serverinfo) {
                if (const auto p = ServerinfoProtocol(bytes.data(), bytes.size())) protocol = *p;
                if (s.levelNumber != levelBefore) updated.clear(), passed.clear();
            }
            if (s.viewEntity != viewBefore && s.viewEntity > 0 &&
                static_cast<std::size_t>(s.viewEntity) < passed.size() &&
                passed[static_cast<std::size_t>(s.viewEntity)])
                return false;
        }
        if (const std::optional<Vec3> at = PlaceOf(s, updated))
            path.points.push_back({b, *at, block.angles[1]});
    }
    return true;
}

} // namespace

Path BuildPath(const Document& doc, game::GameStates& states, const game::LevelSummary& level) {
    Path path;
    path.level = level.number;
    path.map = level.map;
    path.firstBlock = level.firstBlock;
    path.lastBlock = level.lastBlock;
    const std::size_t end = std::min(level.lastBlock + 1, doc.blocks.size());
    if (level.firstBlock >= end) return path;
    const game::GameState before =
        level.firstBlock == 0 ? game::GameState{} : states.at(doc, level.firstBlock - 1);
    if (!ReplayLevel(doc, before, level.firstBlock, end, true, path)) {
        path.points.clear();
        ReplayLevel(doc, before, level.firstBlock, end, false, path);
    }
    for (const PathPoint& p : path.points)
        path.bounds.add(p.origin);
    return path;
}

std::vector<MapEntity> EntitiesOf(const game::GameState& state) {
    std::vector<MapEntity> shown;
    if (!state.level) return shown;
    const std::vector<std::string>& models = state.level->models;
    // Model index i is the precache list's entry i - 1; 0 is no model, and "*1" ... a brush model.
    auto add = [&](std::int32_t number, const game::Entity& e) {
        if (e.model <= 0 || static_cast<std::size_t>(e.model) > models.size()) return;
        const std::string& name = models[static_cast<std::size_t>(e.model) - 1];
        if (e.model == 1 || name.starts_with('*')) return; // the world's, a door's ...
        shown.push_back({number, ClassOf(name), name, e.origin, e.angles[1]});
    };
    for (std::size_t n = 1; n < state.entities.size(); ++n)
        if (state.visible(n) && static_cast<std::int32_t>(n) != state.viewEntity)
            add(static_cast<std::int32_t>(n), state.entities[n]);
    for (const game::Entity& e : state.level->statics)
        add(kStaticEntity, e);
    return shown;
}

} // namespace demo::map
