// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the message protocol by name: the kind codes and the flag bits of the messages
// whose fields flags announce. What the library knows of each kind is in kinds.h.
#pragma once

#include <cstdint>

namespace demo {

// Message kind codes, as the engines number them.
namespace kind {
constexpr int Bad = 0;
constexpr int Nop = 1;
constexpr int Disconnect = 2;
constexpr int UpdateStat = 3;
constexpr int Version = 4;
constexpr int Setview = 5;
constexpr int Sound = 6;
constexpr int Time = 7;
constexpr int Print = 8;
constexpr int Stufftext = 9;
constexpr int Setangle = 10;
constexpr int Serverinfo = 11;
constexpr int Lightstyle = 12;
constexpr int Updatename = 13;
constexpr int Updatefrags = 14;
constexpr int Clientdata = 15;
constexpr int Stopsound = 16;
constexpr int Updatecolors = 17;
constexpr int Particle = 18;
constexpr int Damage = 19;
constexpr int Spawnstatic = 20;
constexpr int Spawnbinary = 21; // under 15 only: gone from the engines of 666 and 999
constexpr int Spawnbaseline = 22;
constexpr int Tempentity = 23;
constexpr int Setpause = 24;
constexpr int Signon = 25;
constexpr int Centerprint = 26;
constexpr int Killedmonster = 27;
constexpr int Foundsecret = 28;
constexpr int Spawnstaticsound = 29;
constexpr int Intermission = 30;
constexpr int Finale = 31;
constexpr int Cdtrack = 32;
constexpr int Sellscreen = 33;
constexpr int Cutscene = 34;
// 666 and 999 only; under 15 these codes begin entity updates.
constexpr int Skybox = 37;
constexpr int BonusFlash = 40;
constexpr int Fog = 41;
constexpr int Spawnbaseline2 = 42;
constexpr int Spawnstatic2 = 43;
constexpr int Spawnstaticsound2 = 44;
constexpr int Achievement = 52;
constexpr int Localsound = 56;
} // namespace kind

// Flag bits of an entity update: the kind byte holds bits 0-6 (its bit 7 marks the update),
// a second byte bits 8-15 when kUpdateFlagMoreBits is set; under 666 and 999 bit 15 announces a
// byte of bits 16-23, whose bit 23 announces one of bits 24-31.
inline constexpr std::uint32_t kUpdateFlagMoreBits = 1u << 0;
inline constexpr std::uint32_t kUpdateFlagOrigin1 = 1u << 1;
inline constexpr std::uint32_t kUpdateFlagOrigin2 = 1u << 2;
inline constexpr std::uint32_t kUpdateFlagOrigin3 = 1u << 3;
inline constexpr std::uint32_t kUpdateFlagAngle2 = 1u << 4;
inline constexpr std::uint32_t kUpdateFlagStep = 1u << 5; // no field
inline constexpr std::uint32_t kUpdateFlagFrame = 1u << 6;
inline constexpr std::uint32_t kUpdateFlagSignal = 1u << 7; // the mark of an update
inline constexpr std::uint32_t kUpdateFlagAngle1 = 1u << 8;
inline constexpr std::uint32_t kUpdateFlagAngle3 = 1u << 9;
inline constexpr std::uint32_t kUpdateFlagModel = 1u << 10;
inline constexpr std::uint32_t kUpdateFlagColormap = 1u << 11;
inline constexpr std::uint32_t kUpdateFlagSkin = 1u << 12;
inline constexpr std::uint32_t kUpdateFlagEffects = 1u << 13;
inline constexpr std::uint32_t kUpdateFlagLongEntity = 1u << 14; // a 16-bit entity number
inline constexpr std::uint32_t kUpdateFlagExtend1 = 1u << 15;
inline constexpr std::uint32_t kUpdateFlagAlpha = 1u << 16;
inline constexpr std::uint32_t kUpdateFlagFrame2 = 1u << 17;
inline constexpr std::uint32_t kUpdateFlagModel2 = 1u << 18;
inline constexpr std::uint32_t kUpdateFlagLerpFinish = 1u << 19;
inline constexpr std::uint32_t kUpdateFlagScale = 1u << 20;
inline constexpr std::uint32_t kUpdateFlagExtend2 = 1u << 23;
// The fields an entity update's flags announce, by size: a coordinate, an angle, a byte.
inline constexpr std::uint32_t kUpdateCoordFlags =
    kUpdateFlagOrigin1 | kUpdateFlagOrigin2 | kUpdateFlagOrigin3;
inline constexpr std::uint32_t kUpdateAngleFlags =
    kUpdateFlagAngle1 | kUpdateFlagAngle2 | kUpdateFlagAngle3;
inline constexpr std::uint32_t kUpdateByteFlags = kUpdateFlagFrame | kUpdateFlagModel |
                                                  kUpdateFlagColormap | kUpdateFlagSkin |
                                                  kUpdateFlagEffects;
inline constexpr std::uint32_t kUpdateExtendedByteFlags = kUpdateFlagAlpha | kUpdateFlagFrame2 |
                                                          kUpdateFlagModel2 |
                                                          kUpdateFlagLerpFinish | kUpdateFlagScale;

// Flag bits of a clientdata message's flag word (with the same extension bytes as an entity
// update under 666 and 999). Each of kClientByteFlags announces one byte; 12 more always follow.
inline constexpr std::uint32_t kClientFlagViewHeight = 1u << 0;
inline constexpr std::uint32_t kClientFlagVelocity3 = 1u << 7; // bits 1-7: pitch, punches, speeds
inline constexpr std::uint32_t kClientFlagItems = 1u << 9;     // always sent
inline constexpr std::uint32_t kClientFlagWeaponFrame = 1u << 12;
inline constexpr std::uint32_t kClientFlagArmor = 1u << 13;
inline constexpr std::uint32_t kClientFlagWeapon = 1u << 14;
inline constexpr std::uint32_t kClientFlagExtend1 = 1u << 15;
inline constexpr std::uint32_t kClientFlagExtend2 = 1u << 23;
inline constexpr std::uint32_t kClientByteFlags =
    0xFFu | kClientFlagWeaponFrame | kClientFlagArmor | kClientFlagWeapon;
// Under 666 and 999: the high bytes of bits 16-22 and the weapon frame's and alpha's, 24 and 25.
inline constexpr std::uint32_t kClientExtendedByteFlags = 0x7Fu << 16 | 3u << 24;

// The flag byte of a sound (and of a localsound, which knows the large sound only).
inline constexpr std::uint32_t kSoundFlagVolume = 1u << 0;      // a volume byte; else 255
inline constexpr std::uint32_t kSoundFlagAttenuation = 1u << 1; // an attenuation byte; else 64
inline constexpr std::uint32_t kSoundFlagLargeEntity = 1u << 3; // 666/999: entity short, channel
inline constexpr std::uint32_t kSoundFlagLargeSound = 1u << 4;  // 666/999: a sound number short

// The flag byte of a spawnbaseline2 and a spawnstatic2.
inline constexpr std::uint32_t kBaselineFlagLargeModel = 1u << 0;
inline constexpr std::uint32_t kBaselineFlagLargeFrame = 1u << 1;
inline constexpr std::uint32_t kBaselineFlagAlpha = 1u << 2;
inline constexpr std::uint32_t kBaselineFlagScale = 1u << 3;

} // namespace demo
