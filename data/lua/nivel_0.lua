-- Level 0: the start of a game, the road's trigger boxes, the first alien
-- wave and the checkpoints. The cameras and music join them as those
-- systems arrive.
--
-- Alien groups: 1 is wave A, on the climb around z = 80.

-- A new game, and every reload of level 0.
function TAREAS_INICIO_JUEGO()
    limpiarCola()
    limpiarColaGrupo()
    limpiarColaTodos()
    resetearTrigger(2, 3)
    fulminarTodosAliens()
    nuevoCheckpoint(0)
end

-- The main menu's view of the plaza.
function camara_del_inicio_1()
end

-- Called by the player when the abduction sequence ends.
function cutscenePostPlazaSalida()
    nuevoCheckpoint(1)
end

-- Called by the boss when its fight begins.
function tutorial_boss()
end

-- Called by the train.
function aliens_recta_final()
end

function TAREAS_EXPLOSION_TREN()
    limpiarCola()
end

function brothers_shoot()
end

-- Box 1: leaving the plaza.
function onFirstEnterVol0_1()
    nuevoCheckpoint(1)
end

-- Box 2: the first wave's ground.
function onFirstEnterVol0_2()
    nuevoCheckpoint(2)
    encolarFuncion(2, "oleada_A")
end

function onEnterVol0_2()
end

function onExitVol0_2()
end

-- Wave A: two bursts of three melee aliens, eight seconds apart, come down
-- the road from the top of wave A's ground towards the player; once the
-- spawn point is done and the group is dead the group call runs.
function oleada_A()
    instanciarSpawnPoint(1, 8, 3, "0 11.8 92 180", 0, 0, 0, 6, "alien", "aliens",
                         "0 10 84", "0 8.2 76")
    encolarFuncionGrupo(1, "oleada_A_terminada")
end

function oleada_A_terminada()
end

-- Box 3: the boss arena.
function onFirstEnterVol0_3()
    nuevoCheckpoint(3)
    quitarTrigger(2)
end

-- Restores: the host has reset the player, the queues and the music.
function restoreCheckpoint0()
    resetearTrigger(1, 2, 3)
    fulminarTodosAliens()
end

function restoreCheckpoint1()
    resetearTrigger(2, 3)
    fulminarTodosAliens()
end

-- The wave starts over: what is left of it goes first.
function restoreCheckpoint2()
    resetearTrigger(2)
    fulminarGrupo(1)
    encolarFuncion(2, "oleada_A")
end

function restoreCheckpoint3()
    resetearTrigger(3)
end
