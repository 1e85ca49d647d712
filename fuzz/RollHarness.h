/*
 * Lays one model out at three settings and holds each scene to one of two outcomes: refused and
 * empty, or with rows and within both limits.
 */
#pragma once

// The roll's layouts of one model, each checked against the ceilings.

#include "FuzzSupport.h"
#include "roll/RollLayout.h"

namespace orvanex::fuzz {

inline void ExpectWithinCeilings(const RollScene& scene) {
  if (!scene.refusal.empty()) {
    Expect(scene.items.empty() && scene.rows.empty(), "a refused scene holds items");
    // A refused scene has no rows, so the check below would fail it.
    return;
  }
  // Zero items pass; zero rows do not.
  Expect(!scene.rows.empty(), "a scene without rows");
  Expect(scene.rows.size() <= kRollMaxRows, "more rows than the ceiling");
  Expect(scene.items.size() <= kRollMaxItems, "more items than the ceiling");
}

inline void LayOutEveryWay(const RollModel& model) {
  ExpectWithinCeilings(LayOutRoll(model));
  ExpectWithinCeilings(LayOutRoll(model, {kRollMinWidth, 0}));
  ExpectWithinCeilings(LayOutRoll(model, {kRollDefaultWidth, kMinPixelsPerSecond}));
}

}  // namespace orvanex::fuzz
