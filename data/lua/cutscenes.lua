-- The calls of the cutscenes in cutscenes.xml, by cutscene.
--
-- Cutscene 0, the road: from over the plaza the camera looks down the road,
-- rides a rail along the road's side with the first saucer as it comes
-- down for the herd, looks back from there at the plaza, comes back to the
-- plaza, and gives the camera back to the player. Any level script starts
-- it with activarCutscene(CUTSCENE_CAMINO).
--
-- Cutscene 1, the stolen cow: when wave A is over a saucer carrying one of
-- the herd's cows crosses the sky above the climb, and the camera turns to
-- watch it pass from where it stands, then holds still while it goes.

CUTSCENE_CAMINO = 0
CUTSCENE_VACA_ROBADA = 1

function cutscene_camino_inicio()
    uiVisible(false)
    -- Dust runs up the road ahead of the camera.
    mostrar_play_efecto_etiquetado("polvo_camino")
    activateFixedCamera("7 5 -7", "0 1 12", true, 0)
end

-- The rail runs along the road's east side at the saucers' height; the
-- camera keeps level with the first saucer, a few metres short of it, so
-- it looks up the road at the saucer coming down.
function cutscene_camino_subida()
    setRails("9 10 10", "9 10 90", "0 0 -14", 2.5, "ovni", 0, 0, "", false)
end

-- Closer along the rail, as the saucer nears.
function cutscene_camino_acercarse()
    setVariacionPosicion(0, 0, -8)
end

-- From where the rail left it, the camera turns back to the plaza.
function cutscene_camino_mirar_atras()
    activateFixedCamera("0 1 4", false, 1.5)
end

function cutscene_camino_vuelta()
    activateFixedCamera("5 4 -6", "0 1 4", false, 2)
end

function cutscene_camino_fin()
    ocultar_efecto_etiquetado("polvo_camino")
    setVariacionPosicion(0, 0, 0)
    activateCameraDebug()
    uiVisible(true)
end

-- Saucer slot 3 of group 0 comes from the west carrying cow 2 of the herd
-- and flies east until it is past x = 50; the camera, lifted over the
-- player's shoulder, pans with it.
function cutscene_vaca_robada_inicio()
    uiVisible(false)
    fulminarOvni(0, 3)
    instanciarOvniDesplazamiento("-45 18 112 90", 18, 0, 3, 0, 2, false, true)
    activarOvni(0, 3, 1, 50)
    moverCamaraAPunto("4 14 78", "-20 30 112")
    activatePannedCamera("ovni", 0, 3, "", false, 0.8)
end

-- The camera drops from the saucer to the cow hanging below it, to its head.
function cutscene_vaca_robada_vaca()
    cambioEntidad("vaca", 0, 2)
    setBoneASeguir("Bip01 Head")
end

-- The camera stops turning and lets the saucer fly out of the picture.
function cutscene_vaca_robada_quieta()
    activateFixedCamera(1.0)
end

function cutscene_vaca_robada_fin()
    activateCameraDebug()
    uiVisible(true)
end
