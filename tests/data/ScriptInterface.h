#pragma once

// The functions the game registers for its level scripts, with the argument
// counts each accepts, for the checks that read the shipped scripts.

// A call is accepted when minArgs <= count and (maxArgs < 0 or count <=
// maxArgs), except for the counts whose bit is set in refusedCounts (the
// functions whose variants are chosen by a few exact counts).
struct ScriptInterfaceEntry {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number from minArgs up
    unsigned refusedCounts = 0;
};

inline bool acceptsCount(const ScriptInterfaceEntry& e, int count) {
    if (count < e.minArgs || (e.maxArgs >= 0 && count > e.maxArgs)) {
        return false;
    }
    return count >= 32 || (e.refusedCounts & (1u << count)) == 0;
}

inline const ScriptInterfaceEntry kScriptInterface[] = {
    // call queues
    {"ejecutar_funcion", 1, 1},
    {"encolarFuncion", 2, 2},
    {"encolarFuncionGrupo", 2, 2},
    {"encolarFuncionTrasTodos", 1, 1},
    {"limpiarCola", 0, -1},
    {"limpiarColaGrupo", 0, -1},
    {"limpiarColaTodos", 0, -1},
    // trigger boxes and checkpoints
    {"quitarTrigger", 1, -1},
    {"resetearTrigger", 1, -1},
    {"nuevoCheckpoint", 1, 1},
    // camera
    {"setRails", 9, -1},
    {"activatePannedCamera", 6, -1},
    {"activateFixedCamera", 1, 4, 1u << 2},
    {"activateCameraAbduction", 0, -1},
    {"activateCameraDebug", 0, -1},
    {"setCameraBoss_far", 0, -1},
    {"setCameraBoss_closeup", 0, -1},
    {"cambiaContrapicadoTren", 0, -1},
    {"cambioEntidad", 3, -1},
    {"setBoneASeguir", 1, -1},
    {"setTiempoGiro", 1, -1},
    {"setVariacionPosicion", 3, -1},
    {"girarCamara", 3, 3},
    {"dirigirCamaraAPunto", 2, -1},
    {"moverCamaraAPunto", 2, 2},
    {"set_zn", 1, 1},
    {"set_zf", 1, 1},
    {"reset_zn", 0, 0},
    {"reset_zf", 0, 0},
    {"set_dcamera", 1, 1},
    {"reset_dcamera", 0, 0},
    // enemy control
    {"avisarAGrupo", 1, 1},
    {"pararSpawnPoint", 1, 1},
    {"matarGrupo", 1, -1},
    {"matarAlien", 2, 2},
    {"fulminarAlien", 2, 2},
    {"fulminarGrupo", 1, -1},
    {"fulminarTodosAliens", 0, -1},
    {"tranquilizarGrupo", 1, 1},
    {"ufo_despega_repairman", 2, 2},
    {"activar_boss", 0, -1},
    {"dispararJimboCutscene", 2, 2},
    {"comienza_persecucion_gag", 2, 2},
    {"comienza_huida_gag", 2, 2},
    {"comienza_cobardicas", 1, 1},
    {"deten_persecucion_gag", 2, 2},
    {"cambiaEnCutsceneAlien", 3, 3},
    // alien spawning
    {"instanciarBoss", 0, -1},
    {"instanciarAlienMelee", 5, -1},
    {"instanciarAlienPistolero", 5, -1},
    {"instanciarAlienIngeniero", 6, 6},
    {"instanciarAlienCaidoCielo", 6, 6},
    {"instanciarJimboCutscene", 6, 6},
    {"instanciarMeonCutscene", 6, 6},
    {"instanciarAlienGag", 5, 5},
    {"instanciarCobardica", 6, 6},
    {"instanciarAlienBarriles", 5, -1},
    {"instanciarAlienDinamitero", 5, -1},
    {"instanciarEnemigoCombateBoss", 3, 3},
    {"instanciarAlienAnimadora", 5, 5},
    {"instanciarSpawnPoint", 10, -1},
    // player, game flow and train
    {"cargarNuevaFase", 1, 1},
    {"quitarControl", 0, -1},
    {"activar_input", 0, -1},
    {"desactivar_input", 0, -1},
    {"paso_cutscene_abduccion", 0, -1},
    {"uiVisible", 1, 1},
    {"playerInvisible", 0, -1},
    {"playerVisible", 0, -1},
    {"mover_player", 4, -1},
    {"activarCutscene", 1, 1},
    {"detenerCutscene", 0, -1},
    {"activar_tutorial", 1, 2},
    {"activar_tutorial_xmishuevos", 1, 1},
    {"activar_tutorial_bloqueante", 1, 1},
    {"instanciarTren", 0, -1},
    {"dar_permiso_aliens_tren", 0, -1},
    {"resetAliensTren", 0, -1},
    {"hacer_explotar_tren", 0, -1},
    // world, effects, signs and sound
    {"anyadirObjetoColisionPermanente", 3, 3},
    {"anyadirObjetoColisionTemporal", 3, 3},
    {"eliminarObjetoColisionTemporal", 0, -1},
    {"cambiar_pathfinding", 0, -1},
    {"ponerCartel_t", 3, 3},
    {"ponerCartel", 2, 4},
    {"quitarCartel", 1, 1},
    {"clean_carteles", 0, -1},
    {"ocultar_malla_escenario", 1, 1},
    {"ponerTinte", 3, 3},
    {"quitarTinte", 0, -1},
    {"poner_musica", 1, 1},
    {"quitar_musica", 0, 1},
    {"reproducirSonido", 1, -1},
    {"destruir_mesh_escenario", 1, 3, 1u << 2},
    {"ocultar_mesh_escenario", 1, 3, 1u << 2},
    {"mostrar_mesh_escenario", 1, 3, 1u << 2},
    {"ocultar_mesh_escenario_inmediato", 1, 1},
    {"mostrar_mesh_escenario_inmediato", 1, 1},
    {"play_mostrar_mesh_escenario", 1, 1},
    {"activar_hierba", 1, 2},
    {"desactivar_hierba", 0, 2},
    {"activar_caballito", 1, 1},
    {"destruir_caballito", 1, 1},
    {"reset_caballito", 1, 1},
    {"crear_efecto", 2, 3},
    {"crear_efecto_etiquetado", 3, 4},
    {"ocultar_efecto_etiquetado", 1, 1},
    {"mostrar_efecto_etiquetado", 1, 2},
    {"mostrar_play_efecto_etiquetado", 1, 1},
    {"reset_efecto_etiquetado", 1, 1},
    {"destruir_efecto_etiquetado", 1, 1},
    {"playRigidEscena", 1, 2},
    {"stopRigidEscena", 1, 1},
    {"resetRigidEscena", 1, 2},
    // herd, saucers and menu actors
    {"instanciarVaca", 3, -1},
    {"instanciarVacaBoss", 3, -1},
    {"instanciarVacaMenu", 3, -1},
    {"instanciarBarrilMenu", 1, 1},
    {"instanciarOvni", 8, -1},
    {"instanciarOvniDesplazamiento", 8, -1},
    {"mostrarOvni", 2, 2},
    {"ocultarOvni", 2, 2},
    {"cambiar_vel_lat_ovni", 3, 3},
    {"cambiar_vel_vert_ovni", 3, 3},
    {"encolarOvni", 7, 7},
    {"activarOvni", 2, -1},
    {"hacerDespegarOvni", 2, 2},
    {"marcarOvniFueraEscena", 2, 2},
    {"marcarVacaFueraEscena", 2, 2},
    {"fulminarOvni", 2, 2},
    {"fulminarVaca", 2, 2},
    {"fulminarTodosOvnis", 0, -1},
    {"fulminarTodosVacas", 0, -1},
    {"fulminarTodasVacasOvnis", 0, -1},
    {"activar_efecto_ovni", 1, 2},
    {"activar_efecto_ovni_sobre_player", 1, 2},
    {"desactivar_efecto_ovni", 0, 0},
};

// Functions of the interface whose implementations are being written on other
// branches; the shipped scripts already call them. Remove a name once its
// function is registered: the campaign run then exercises the real one.
inline const char* const kScriptFunctionsAwaited[] = {
    "activar_caballito",
    "destruir_caballito",
    "destruir_mesh_escenario",
    "mostrar_mesh_escenario",
    "mostrar_mesh_escenario_inmediato",
    "ocultar_malla_escenario",
    "ocultar_mesh_escenario",
    "ocultar_mesh_escenario_inmediato",
    "playRigidEscena",
    "play_mostrar_mesh_escenario",
    "resetRigidEscena",
    "reset_caballito",
    "stopRigidEscena",
};
