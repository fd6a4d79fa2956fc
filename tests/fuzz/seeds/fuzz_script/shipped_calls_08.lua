-- calls as the shipped level scripts make them
mover_player(-4.5, 48.87, 258, 0, true)
