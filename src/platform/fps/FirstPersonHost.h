#pragma once
// What the first-person kit asks of the game it runs in. The game installs one
// host; without one the player is on foot and nothing is told.
namespace dl {

class FirstPersonHost {
 public:
  FirstPersonHost() = default;
  FirstPersonHost(const FirstPersonHost&) = delete;
  FirstPersonHost& operator=(const FirstPersonHost&) = delete;
  /// A host that goes away uninstalls itself.
  virtual ~FirstPersonHost();

  /// While true the player sits in a vehicle: no damage, no weapon brought up.
  virtual bool isPlayerInCar() const = 0;
  /// The player died two seconds ago.
  virtual void gameOver() = 0;
  /// The player's hit points, at start and after every damage or healing.
  virtual void healthChanged(float hitPoints) = 0;

  static void setHost(FirstPersonHost* host);
  static FirstPersonHost* host();

  // The host's answers, or the defaults when none is installed.
  static bool playerInCar();
  static void notifyGameOver();
  static void notifyHealth(float hitPoints);
};

}  // namespace dl
