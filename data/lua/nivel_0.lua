-- Level 0: the start of a game, the road's trigger boxes and the
-- checkpoints. Only the queue, trigger and checkpoint functions exist so
-- far; the waves, cameras and music join them as those systems arrive.

-- A new game, and every reload of level 0.
function TAREAS_INICIO_JUEGO()
    limpiarCola()
    limpiarColaGrupo()
    limpiarColaTodos()
    resetearTrigger(2, 3)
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

function oleada_A()
    encolarFuncionTrasTodos("oleada_A_terminada")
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
end

function restoreCheckpoint1()
    resetearTrigger(2, 3)
end

function restoreCheckpoint2()
    resetearTrigger(2)
    encolarFuncion(2, "oleada_A")
end

function restoreCheckpoint3()
    resetearTrigger(3)
end
