// Keeps the game's object library non-empty while subsystems are still arriving.
