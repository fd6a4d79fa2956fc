-- Level 0: the start of a game, the road's trigger boxes, the first alien
-- wave, the checkpoints, the camera, the shadow range and the music.
--
-- Alien groups: 1 is wave A, on the climb around z = 80.

-- A new game, and every reload of level 0.
function TAREAS_INICIO_JUEGO()
    limpiarCola()
    limpiarColaGrupo()
    limpiarColaTodos()
    resetearTrigger(2, 3)
    fulminarTodosAliens()
    -- The camera follows the player; the shadows cover the usual range.
    activateCameraDebug()
    setTiempoGiro(0.5)
    reset_zn()
    reset_zf()
    reset_dcamera()
    poner_musica("pradera")
    -- The herd grazes along the road's start, each cow on its own loop.
    instanciarVaca("6 0 -4 0", 0, 0, "6 0 -4", "10 0 -8", "6 0 -12")
    instanciarVaca("-6 0 -6 90", 0, 1, "-6 0 -6", "-10 0 -10")
    instanciarVaca("-2 0 -14 180", 0, 2)
    -- Recorded after the music, so a restore of the start plays it again.
    nuevoCheckpoint(0)
end

-- The main menu's view of the plaza: from the north-east, over the road's
-- start, down on the player at the origin.
-- The main menu's view, when a new game starts.
function camara_del_inicio_1()
    activateFixedCamera("9 3.5 11", "0 1 0", true, 0)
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

-- Box 4: the player held in the plaza while the main menu shows. The four
-- menu cows (group 1, slots 0 to 3: the entries new game, instructions,
-- options and exit) and the barrel (credits) stand in a row across the
-- menu's view behind the player (who stands in the gap between the second
-- cow and the barrel), facing the camera.
function onFirstEnterVol0_4()
    instanciarVacaMenu("-5.12 0 -2.73 17", 1, 0)
    instanciarVacaMenu("-3.21 0 -3.32 17", 1, 1)
    instanciarBarrilMenu("0.61 0 -4.48 17")
    instanciarVacaMenu("2.52 0 -5.07 17", 1, 2)
    instanciarVacaMenu("4.44 0 -5.65 17", 1, 3)
    -- The menu's view: from the plaza's south side over the player, on the
    -- row of cows and the barrel.
    activateFixedCamera("1.5 3.2 7.5", "-0.2 0.9 -4", true, 0)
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
    -- Dust where the wave lands.
    crear_efecto("efecto_polvo.xml", "0 9 80")
    instanciarSpawnPoint(1, 8, 3, "0 11.8 92 180", 0, 0, 0, 6, "alien", "aliens",
                         "0 10 84", "0 8.2 76")
    encolarFuncionGrupo(1, "oleada_A_terminada")
end

function oleada_A_terminada()
end

-- Box 3: the boss arena.
-- The arena is wide: the shadows reach further.
function onFirstEnterVol0_3()
    nuevoCheckpoint(3)
    quitarTrigger(2)
    set_dcamera(50)
end

-- Restores: the host has reset the player, the queues and the music.
function restoreCheckpoint0()
    resetearTrigger(1, 2, 3)
    fulminarTodosAliens()
    reset_dcamera()
end

function restoreCheckpoint1()
    resetearTrigger(2, 3)
    fulminarTodosAliens()
    reset_dcamera()
end

-- The wave starts over: what is left of it goes first.
function restoreCheckpoint2()
    resetearTrigger(2)
    fulminarGrupo(1)
    reset_dcamera()
    encolarFuncion(2, "oleada_A")
end

function restoreCheckpoint3()
    resetearTrigger(3)
    set_dcamera(50)
end

-- Queued half a second after a train rider dies.
function tareas_preexplosion_tren()
end
