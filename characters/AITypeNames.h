#pragma once

// AI type names the game's code asks for (parametrosTiposIA.xml must
// define each); the level scripts name further types.
inline constexpr const char* kAITypeMelee = "melee";          // spawn points
inline constexpr const char* kAITypeTrainTnt = "alien_tren";  // the train's TNT throwers
inline constexpr const char* kAITypeCheerleader = "animadora";
inline constexpr const char* kAITypeJimbo =
    "jimbo";  // earns bullets on strong hits that do not kill

inline constexpr const char* kAITypeGagTren = "alien_gag_tren";
inline constexpr const char* kAITypeCobardica = "cobardica";

inline constexpr const char* const kAITypesNamedInCode[] = {kAITypeMelee,       kAITypeTrainTnt,
                                                            kAITypeCheerleader, kAITypeJimbo,
                                                            kAITypeGagTren,     kAITypeCobardica};
