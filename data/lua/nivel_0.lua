-- Level 0: the start of a game, the road's trigger boxes and the
-- checkpoints, the camera, the shadow range and the music. The waves join
-- them as the aliens arrive.

-- A new game, and every reload of level 0.
function TAREAS_INICIO_JUEGO()
    limpiarCola()
    limpiarColaGrupo()
    limpiarColaTodos()
    resetearTrigger(2, 3)
    -- The camera follows the player; the shadows cover the usual range.
    activateCameraDebug()
    setTiempoGiro(0.5)
    reset_zn()
    reset_zf()
    reset_dcamera()
    poner_musica("pradera")
    -- Recorded after the music, so a restore of the start plays it again.
    nuevoCheckpoint(0)
end

-- The main menu's view of the plaza: from the north-east, over the road's
-- start, down on the player at the origin.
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

function oleada_A()
    -- Dust where the wave lands.
    crear_efecto("efecto_polvo.xml", "0 9 80")
    encolarFuncionTrasTodos("oleada_A_terminada")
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
    reset_dcamera()
end

function restoreCheckpoint1()
    resetearTrigger(2, 3)
    reset_dcamera()
end

function restoreCheckpoint2()
    resetearTrigger(2)
    reset_dcamera()
    encolarFuncion(2, "oleada_A")
end

function restoreCheckpoint3()
    resetearTrigger(3)
    set_dcamera(50)
end
