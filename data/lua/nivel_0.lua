-- Level 0, the whole game: from the menu plaza through the meadow, the
-- saucers' raid and the player's own abduction, wave A and wave B on the
-- climb, the train along the railway, the final straight and the boss on
-- the arena plateau.
--
-- Ground heights: y = 0 up to z = 40, then the road climbs evenly to
-- y = 48.87 at z = 255 (y = 0.2273 * (z - 40)); the arena is flat at 48.87.
--
-- Trigger boxes (triggers.xml), in the order a game meets them:
--   4 menu plaza   1 plaza exit (z 16)   5 meadow's north edge (z 36)
--   2 wave A (z 66)   6 wave B (z 130)   3 arena entrance (z 264)
--
-- Alien groups:
--   0 the boss fight's reinforcements (the boss kills it when it dies)
--   1 wave A melee (spawn point)   2 wave A gunmen   6 wave A shield bearer
--   3 wave B melee (spawn point)   4 wave B sky-fallen and gunman
--   5 wave B barrel and dynamite throwers
--   7 wave B cowards   8 Meon by the road   9 engineer and cheerleader
--   14 fighters at the stopped train   15 Jimbo
--   22 gag aliens on the railway (14 and 22 die when the train blows up;
--      the train's own riders are group 26)
--   23 final straight gunmen and sky-fallen   24 final straight melee
-- Cow groups: 0 the herd, 1 the menu cows, 2 the arena's cows.
-- Saucer group 0: slots 0 and 1 raid the herd, slot 2 takes the player,
-- slot 3 carries cow 2 away when wave A is over.
--
-- Checkpoints: 0 start, 1 after the abduction, 2 wave A, 3 wave B,
-- 4 the train, 5 after the explosion, 6 the arena.

-- Waves end when every group they wait for is over.
pendientes_A = 0
pendientes_B = 0
pendientes_recta = 0
-- The train's low camera angle is a toggle; this remembers its state.
contrapicado_tren = false
-- Which of the arena's corners sends the next reinforcement.
refuerzo_boss = 0

-- ---- Start -----------------------------------------------------------------

function crear_rebanyo()
    -- The herd grazes along the road's start, each cow on its own loop.
    instanciarVaca("6 0 -4 0", 0, 0, "6 0 -4", "10 0 -8", "6 0 -12")
    instanciarVaca("-6 0 -6 90", 0, 1, "-6 0 -6", "-10 0 -10")
    instanciarVaca("-2 0 -14 180", 0, 2)
    instanciarVaca("-20 0 10 45", 0, 3, "-20 0 10", "-26 0 4", "-16 0 0")
end

-- The state of the world every start and every early restore share.
function preparar_mundo()
    limpiarCola()
    limpiarColaGrupo()
    limpiarColaTodos()
    fulminarTodosAliens()
    eliminarObjetoColisionTemporal()
    desactivar_efecto_ovni()
    -- The camera follows the player; the shadows cover the usual range.
    activateCameraDebug()
    girarCamara(7.5, 0, -15)
    setTiempoGiro(0.5)
    reset_zn()
    reset_zf()
    reset_dcamera()
    -- The meadow's grass patches, and the arena's smoke and the railway's
    -- sparks as they stand before their moments.
    activar_hierba(1, 5)
    ocultar_efecto_etiquetado("humo_arena_1")
    ocultar_efecto_etiquetado("humo_arena_2")
    ocultar_efecto_etiquetado("chispas_via")
    ocultar_efecto_etiquetado("polvo_camino")
    if contrapicado_tren then
        cambiaContrapicadoTren()
        contrapicado_tren = false
    end
end

-- A restore may come in the middle of a scene that took the controls or
-- hid the HUD (the abduction, the boss's entrance), or left a sign on the
-- screen. The tint is left to the game-over screen's way out, which fades
-- it from black as the restored game shows: cleared here, the first frame
-- would flash up untinted before that fade.
function preparar_restauracion()
    preparar_mundo()
    clean_carteles()
    activar_input()
    uiVisible(true)
end

-- A new game, and every reload of level 0. A new game calls it behind the
-- new-game screen's black and logo, and that screen owns them: 1.25 s later
-- it clears the signs, lifts the black and starts the plaza's song
-- ("banjo"), and 0.5 s after that the player has the controls. So this
-- shows no sign, touches neither the tint nor the music, and leaves the
-- MOVE sign and the start's checkpoint to inicio_jugable.
function TAREAS_INICIO_JUEGO()
    preparar_mundo()
    resetearTrigger(1, 2, 3, 5, 6)
    -- The menu's cows leave the plaza; the herd takes the meadow.
    fulminarTodasVacasOvnis()
    crear_rebanyo()
    encolarFuncion(2, "inicio_jugable")
end

-- A quarter of a second into play.
function inicio_jugable()
    activar_tutorial("tut_mover", 5)
    -- Recorded once the plaza's song plays, so a restore of the start plays
    -- it again (leaving the plaza records the meadow's).
    nuevoCheckpoint(0)
end

-- The main menu's view, when a new game starts.
function camara_del_inicio_1()
    activateFixedCamera("9 3.5 11", "0 1 0", true, 0)
end

-- Box 4: the player held in the plaza while the main menu shows. The four
-- menu cows (group 1, slots 0 to 3: the entries new game, instructions,
-- options and exit) and the barrel (credits) stand in a row across the
-- menu's view behind the player (who stands in the gap between the second
-- cow and the barrel), facing the camera.
function onFirstEnterVol0_4()
    -- The meadow's grass, patch 5 in the menu's view.
    activar_hierba(1, 5)
    instanciarVacaMenu("-5.12 0 -2.73 17", 1, 0)
    instanciarVacaMenu("-3.21 0 -3.32 17", 1, 1)
    instanciarBarrilMenu("0.61 0 -4.48 17")
    instanciarVacaMenu("2.52 0 -5.07 17", 1, 2)
    instanciarVacaMenu("4.44 0 -5.65 17", 1, 3)
    -- The menu's view: from the plaza's south side over the player, on the
    -- row of cows and the barrel.
    activateFixedCamera("1.5 3.2 7.5", "-0.2 0.9 -4", true, 0)
end

-- ---- The saucers' raid -------------------------------------------------------

-- Box 1: leaving the plaza. The camera shows the road ahead (P or START
-- skips it), then two saucers come down the road for the herd.
function onFirstEnterVol0_1()
    activarCutscene(CUTSCENE_CAMINO)
    -- The meadow's song from here on, also for a restore of the start.
    poner_musica("pradera")
    nuevoCheckpoint(0)
    activar_tutorial("tut_vacas", 5)
    reproducirSonido("muu")
    instanciarOvni("-12 12 70 180", 12, 0, 0, 0, 0, false, true, "-10 12 40", "0 12 10")
    instanciarOvni("14 12 75 180", 12, 0, 1, 0, 1, false, true, "12 12 40", "-4 12 5")
    encolarFuncion(1, "soltar_ovnis")
end

function soltar_ovnis()
    activarOvni(0, 0)
    activarOvni(0, 1)
end

-- Box 5: the meadow's north edge. The third saucer takes the player.
function onFirstEnterVol0_5()
    -- The road's cutscene, if it still plays, ends first: its camera
    -- would take over the abduction's.
    detenerCutscene()
    desactivar_input()
    uiVisible(false)
    -- The beam pulls the player to the middle of the road.
    mover_player(0, 0, 36, 0, true)
    instanciarOvni("0 9 36 0", 9, 0, 2, -1, -1, true, true)
    activateCameraAbduction()
    activar_efecto_ovni_sobre_player("0 0 0", 1.25)
    encolarFuncion(0.5, "camara_abduccion")
    encolarFuncion(1, "paso_abduccion")
end

function paso_abduccion()
    paso_cutscene_abduccion()
end

-- Called by the player while the screen is black, at the end of its
-- abduction: the saucer has dropped it on the road below wave A's ground,
-- where it gets up (it is placed, not stood in the idle, so its getting up
-- plays as the black lifts). The take-off's shot follows; the player has
-- the controls and the HUD again when it ends.
function cutscenePostPlazaSalida()
    desactivar_efecto_ovni()
    mover_player(0, 3.64, 56, 0)
    despegue_ovni_abduccion()
    nuevoCheckpoint(1)
end

-- ---- The abduction's camera and the saucer's take-off -------------------------

-- The abduction's view in front of the player swings round to his side and
-- rises, looking down on him in the beam's sparkles.
function camara_abduccion()
    girarCamara(7, 130, -35)
end

-- The take-off in one shot, from its first frame: the camera stands up the
-- road in front of the player (its ground is 6.36 high at z = 68), a little
-- above the road, and looks down the road past him: the player in the lower
-- half of the frame, the saucer that dropped him hovering over the meadow
-- in the upper half behind him; it tilts, darts off and is gone. Then the
-- view comes down to him, swings round behind him, and he has the
-- controls. Every start and restore gives the usual view and the controls
-- again (preparar_restauracion), and empties the queue.
function despegue_ovni_abduccion()
    hacerDespegarOvni(0, 2)
    activateFixedCamera("1.5 7.2 68", "0 5.5 47", true, 0)
    encolarFuncion(1.5, "despegue_visto")
end

function despegue_visto()
    activatePannedCamera("1.5 7.2 68", "player", -1, -1, "", false, 0.3)
    encolarFuncion(1, "fin_despegue")
end

function fin_despegue()
    activateCameraDebug()
    setTiempoGiro(0.5)
    camara_detras_del_jugador()
    -- The abduction's close view narrowed the shadows; the usual view's
    -- reach as far as at the start.
    reset_dcamera()
    activar_input()
    uiVisible(true)
end

-- The usual view: 7.5 m behind the player and 15 degrees above him.
function camara_detras_del_jugador()
    girarCamara(7.5, 0, -15)
end

-- ---- Wave A ------------------------------------------------------------------

-- Box 2: wave A's ground. A wall of air keeps the player there until the
-- wave is over.
function onFirstEnterVol0_2()
    poner_musica("pradera")
    nuevoCheckpoint(2)
    activar_tutorial("tut_atacar", 5)
    anyadirObjetoColisionTemporal("0 22 100", "110 40 1", "0 0 0 1")
    encolarFuncion(2, "oleada_A")
end

-- Two bursts of three melee aliens, eight seconds apart, come down the road
-- from the top of wave A's ground; two gunmen stand at its sides.
function oleada_A()
    -- Dust where the wave lands.
    crear_efecto("efecto_polvo.xml", "0 9 80")
    instanciarSpawnPoint(1, 8, 3, "0 11.8 92 180", 0, 0, 0, 6, "alien", "aliens",
                         "0 10 84", "0 8.2 76")
    instanciarAlienPistolero("alien", "aliens", "pistolero", "-9, 11.82, 92, 180", 2, 0)
    instanciarAlienPistolero("alien", "aliens", "pistolero", "9, 11.82, 92, 180", 2, 1,
                             "9 11.82 92", "6 9.09 80")
    oleada_A_escudo()
    pendientes_A = 3
    encolarFuncionGrupo(1, "oleada_A_parte")
    encolarFuncionGrupo(2, "oleada_A_parte")
    encolarFuncionGrupo(6, "oleada_A_parte")
    encolarFuncion(8, "tutorial_revolver")
    encolarFuncion(16, "tutorial_defensa")
end

-- A melee alien with a shield on its arm comes with the wave (group 6).
function oleada_A_escudo()
    instanciarAlienMelee("alien_escudo", "escudos", "melee", "4, 11.82, 92, 180", 6, 0)
    avisarAGrupo(6)
end

function tutorial_revolver()
    activar_tutorial_bloqueante("revolver")
end

function tutorial_defensa()
    activar_tutorial("tut_defensa", 5)
end

function oleada_A_parte()
    pendientes_A = pendientes_A - 1
    if pendientes_A <= 0 then
        oleada_A_terminada()
    end
end

function oleada_A_terminada()
    eliminarObjetoColisionTemporal()
    reproducirSonido("muu")
    activarCutscene(CUTSCENE_VACA_ROBADA)
end

-- ---- Wave B ------------------------------------------------------------------

-- Box 6: wave B's ground, further up the climb. The road is closed above it
-- until the train has been dealt with.
function onFirstEnterVol0_6()
    nuevoCheckpoint(3)
    activar_tutorial("tut_esquivar", 5)
    anyadirObjetoColisionTemporal("0 44 190", "110 40 1", "0 0 0 1")
    -- A few cowards by the road take one look and run for the hills.
    instanciarCobardica("alien", "aliens", "-3, 23.87, 145, 180", "-40 32.96 185", 7, 0)
    instanciarCobardica("alien", "aliens", "4, 24.09, 146, 180", "40 32.96 185", 7, 1)
    -- Meon, busy at the roadside, does not care.
    instanciarMeonCutscene("alien", "aliens", "meon", "14, 25, 150, 270", 8, 0)
    encolarFuncion(1.5, "oleada_B")
end

function oleada_B()
    comienza_cobardicas(7)
    crear_efecto("efecto_polvo.xml", "0 27.28 160")
    instanciarSpawnPoint(3, 7, 2, "0 28.41 165 180", 0, 0, 0, 6, "alien", "aliens",
                         "0 27.28 160", "0 25 150")
    instanciarAlienCaidoCielo("alien", "aliens", "caido_cielo", "-10, 25, 150, 90", 4, 0)
    instanciarAlienCaidoCielo("alien", "aliens", "caido_cielo", "10, 26.14, 155, 270", 4, 1)
    instanciarAlienPistolero("alien", "aliens", "pistolero", "0, 31.82, 180, 180", 4, 2)
    instanciarAlienBarriles("alien", "aliens", "barriles", "-12, 31.82, 180, 180", 5, 0)
    instanciarAlienDinamitero("alien_dinamitero", "dinamiteros", "dinamitero", "12, 31.82, 180, 180", 5, 1)
    -- The engineer mends its saucer and the cheerleader eggs the wave on;
    -- neither holds the wave up.
    instanciarAlienIngeniero("alien", "aliens", "engineer", "-18, 27.28, 160, 135", 9, 0)
    instanciarAlienAnimadora("alien", "aliens", "0, 29.55, 170, 180", 9, 1)
    avisarAGrupo(4)
    pendientes_B = 3
    encolarFuncionGrupo(3, "oleada_B_parte")
    encolarFuncionGrupo(4, "oleada_B_parte")
    encolarFuncionGrupo(5, "oleada_B_parte")
end

function oleada_B_parte()
    pendientes_B = pendientes_B - 1
    if pendientes_B <= 0 then
        oleada_B_terminada()
    end
end

function oleada_B_terminada()
    ufo_despega_repairman(9, 0)
    matarAlien(9, 1)
    matarAlien(8, 0)
    encolarFuncion(2, "inicio_tren")
end

-- ---- The train ---------------------------------------------------------------

-- The train comes up the railway east of the road with its TNT wagon and
-- riders; two gag aliens on the track run off ahead of it, stop, and turn
-- back into its path.
function inicio_tren()
    nuevoCheckpoint(4)
    poner_musica("banjo")
    instanciarTren()
    camara_tren()
    if not contrapicado_tren then
        cambiaContrapicadoTren()
        contrapicado_tren = true
    end
    instanciarAlienGag("alien", "aliens", "26, 13.64, 100, 0", 22, 0)
    instanciarAlienGag("alien", "aliens", "26, 15.91, 110, 0", 22, 1)
    instanciarJimboCutscene("alien", "aliens", "jimbo", "34, 20.91, 132, 225", 15, 0)
    encolarFuncion(3, "gags_huyen")
    encolarFuncion(9, "gags_paran")
    encolarFuncion(12, "gags_vuelven")
end

-- Until the blast the view behind the player looks south-east, down the
-- climb at the railway: the train coming up it, its riders, the stop over
-- the weak rails and the blast, with the player in front of it all.
function camara_tren()
    girarCamara(12, 160, -22)
end

function gags_huyen()
    comienza_huida_gag(22, 0)
    comienza_huida_gag(22, 1)
end

function gags_paran()
    deten_persecucion_gag(22, 0)
    deten_persecucion_gag(22, 1)
end

function gags_vuelven()
    comienza_persecucion_gag(22, 0)
    comienza_persecucion_gag(22, 1)
end

-- Called by the train when it has stopped with its wagon over the weak
-- stretch of rails: the riders may throw, Jimbo fires, the fighters come.
function brothers_shoot()
    if contrapicado_tren then
        cambiaContrapicadoTren()
        contrapicado_tren = false
    end
    dar_permiso_aliens_tren()
    dispararJimboCutscene(15, 0)
    activar_tutorial("tut_estampida", 5)
    instanciarAlienMelee("alien", "aliens", "melee", "18, 21.82, 136, 200", 14, 0,
                         "18 21.82 136", "10 20 128")
    instanciarAlienMelee("alien", "aliens", "melee", "20, 18.18, 120, 300", 14, 1,
                         "20 18.18 120", "10 19.55 126")
    instanciarAlienPistolero("alien", "aliens", "pistolero", "22, 22.73, 140, 230", 14, 2)
    instanciarAlienMelee("alien", "aliens", "melee", "16, 20.46, 130, 270", 14, 3)
    avisarAGrupo(14)
    encolarFuncionGrupo(14, "tren_despejado")
end

-- The fighters are down: the TNT wagon goes up.
function tren_despejado()
    hacer_explotar_tren()
end

-- Called by the train after its blast, before TAREAS_EXPLOSION_TREN: the
-- last aliens hold the straight below the arena, and the road opens.
function aliens_recta_final()
    eliminarObjetoColisionTemporal()
    -- The blast's shock runs up the rails: sparks where the track meets
    -- the arena's step.
    mostrar_efecto_etiquetado("chispas_via")
    instanciarAlienPistolero("alien", "aliens", "pistolero", "-8, 39.78, 215, 180", 23, 0)
    instanciarAlienPistolero("alien", "aliens", "pistolero", "8, 42.05, 225, 180", 23, 1)
    instanciarAlienCaidoCielo("alien", "aliens", "caido_cielo", "0, 36.37, 200, 180", 23, 2)
    instanciarSpawnPoint(24, 6, 2, "0 45.46 240 180", 0, 0, 0, 4, "alien", "aliens",
                         "0 43.19 230", "0 38.64 210")
    pendientes_recta = 2
    encolarFuncionGrupo(23, "recta_final_parte")
    encolarFuncionGrupo(24, "recta_final_parte")
end

function recta_final_parte()
    pendientes_recta = pendientes_recta - 1
    if pendientes_recta <= 0 then
        poner_musica("pradera")
    end
end

-- Called by the train once its blast has broken the rails.
function TAREAS_EXPLOSION_TREN()
    reproducirSonido("explosion")
    fulminarGrupo(15)
    nuevoCheckpoint(5)
    -- The smoke over the broken rails, then the road ahead.
    encolarFuncion(2, "camara_detras_del_jugador")
end

-- ---- The boss ----------------------------------------------------------------

-- Box 3: the arena entrance. The boss shows itself, then the fight starts.
-- The shadows reach as far as the usual view's, then as the fight's views
-- set them.
function onFirstEnterVol0_3()
    nuevoCheckpoint(6)
    quitar_musica(2)
    desactivar_input()
    uiVisible(false)
    instanciarBoss()
    -- The arena's fires smoke, and the robot's landing topples the stone
    -- by the entrance.
    mostrar_efecto_etiquetado("humo_arena_1")
    mostrar_efecto_etiquetado("humo_arena_2")
    resetRigidEscena("menhir_caido", false)
    playRigidEscena("menhir_caido")
    instanciarVacaBoss("-34 48.87 325 135", 2, 0)
    instanciarVacaBoss("26 48.87 325 225", 2, 1)
    activateFixedCamera("-4.5 52 268", "-4.5 56 285", true, 1.5)
    encolarFuncion(4, "empieza_boss")
end

function empieza_boss()
    poner_musica("banjo")
    activateCameraDebug()
    setCameraBoss_far()
    activar_input()
    uiVisible(true)
    activar_boss()
    -- Reinforcements find the hero round the robot by the arena's own points.
    cambiar_pathfinding()
    refuerzo_boss = 0
    encolarFuncion(20, "refuerzos_boss")
end

-- Every 15 s a sky-fallen alien drops into one of the arena's four corners
-- (no more than six at a time); it queues itself again.
function refuerzos_boss()
    refuerzo_boss = refuerzo_boss + 1
    if refuerzo_boss > 3 then
        refuerzo_boss = 0
    end
    if refuerzo_boss == 0 then
        instanciarEnemigoCombateBoss("-28, 48.87, 272, 90", 15, "refuerzos_boss")
    elseif refuerzo_boss == 1 then
        instanciarEnemigoCombateBoss("18, 48.87, 272, 270", 15, "refuerzos_boss")
    elseif refuerzo_boss == 2 then
        instanciarEnemigoCombateBoss("-28, 48.87, 300, 90", 15, "refuerzos_boss")
    else
        instanciarEnemigoCombateBoss("18, 48.87, 300, 270", 15, "refuerzos_boss")
    end
end

-- Called by the boss while the player has not yet found its weak points:
-- how to reach them. The boss takes the sign down if the hero falls.
function tutorial_boss()
    activar_tutorial("tut_puntos_debiles", 4)
end

-- ---- Checkpoint restores -------------------------------------------------------
-- The host has reset the player's life, bullets and slots, emptied the
-- queues and restarted the checkpoint's music; the aliens are cleared here.
-- Each wave's restore puts the player just before its box and re-arms it,
-- so walking in starts the wave again.

function restoreCheckpoint0()
    preparar_restauracion()
    resetearTrigger(1, 2, 3, 5, 6)
    fulminarTodosVacas()
    fulminarTodosOvnis()
    crear_rebanyo()
    mover_player(0, 0, 0, 0, true)
end

function restoreCheckpoint1()
    preparar_restauracion()
    resetearTrigger(2, 3, 6)
    fulminarTodosOvnis()
    mover_player(0, 3.64, 56, 0, true)
end

function restoreCheckpoint2()
    preparar_restauracion()
    resetearTrigger(2, 3, 6)
    mover_player(0, 4.55, 60, 0, true)
end

function restoreCheckpoint3()
    preparar_restauracion()
    resetearTrigger(3, 6)
    mover_player(0, 18.64, 122, 0, true)
end

-- The train runs again from the start of its track.
function restoreCheckpoint4()
    preparar_restauracion()
    resetearTrigger(3)
    anyadirObjetoColisionTemporal("0 44 190", "110 40 1", "0 0 0 1")
    mover_player(8, 22.73, 140, 90, true)
    inicio_tren()
end

function restoreCheckpoint5()
    preparar_restauracion()
    resetearTrigger(3)
    mover_player(10, 25, 150, 0, true)
    aliens_recta_final()
end

function restoreCheckpoint6()
    preparar_restauracion()
    -- The stone stands hidden again until the boss comes back.
    resetRigidEscena("menhir_caido", true)
    resetearTrigger(3)
    fulminarTodosVacas()
    cambiar_pathfinding()
    mover_player(-4.5, 48.87, 258, 0, true)
end

-- Queued half a second after a train rider dies.
function tareas_preexplosion_tren()
end
