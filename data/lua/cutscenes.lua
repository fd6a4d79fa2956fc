-- The calls of the cutscenes in cutscenes.xml, by cutscene.
--
-- Cutscene 0, the road: from over the plaza the camera looks down the road,
-- rises along its climb to the first wave's ground, comes back to the
-- plaza, and gives the camera back to the player. Any level script starts
-- it with activarCutscene(CUTSCENE_CAMINO).

CUTSCENE_CAMINO = 0

function cutscene_camino_inicio()
    uiVisible(false)
    -- Dust runs up the road ahead of the camera.
    mostrar_play_efecto_etiquetado("polvo_camino")
    activateFixedCamera("7 5 -7", "0 1 12", true, 0)
end

function cutscene_camino_subida()
    activateFixedCamera("8 14 44", "0 9 74", false, 2.5)
end

function cutscene_camino_vuelta()
    activateFixedCamera("5 4 -6", "0 1 4", false, 2)
end

function cutscene_camino_fin()
    ocultar_efecto_etiquetado("polvo_camino")
    activateCameraDebug()
    uiVisible(true)
end
