#pragma once
// What an animal is doing. `death` is never entered: a dead animal is told by its
// `isKilled` flag.
enum class AIState : int { Idle = 0, Walking = 1, Eating = 2, Running = 3, death = 4 };
