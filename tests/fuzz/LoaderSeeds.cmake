# Writes the loader target's seeds: every shipped file its loader reads, behind
# the byte that picks that loader ('A' + the loader's place in LoaderFuzz.cpp).
#   cmake -DSOURCE_DIR=<repository> -DOUT=<folder> -P LoaderSeeds.cmake
set(LOADER_FILES
    "0|data/nivel_0/scene.xml"
    "1|data/xml/inventario.xml"
    "2|data/xml/particulas/*.xml"
    "3|data/xml/particulas/*.xml"
    "4|data/xml/explosiones.xml"
    "5|data/xml/trackers.xml"
    "6|data/xml/carteles.xml"
    "7|data/xml/anim_*.xml"
    "8|data/skeletors/*.xml"
    "8|data/skeletors/nivel_0/*.xml"
    "9|data/xml/diagramaCombos.xml"
    "10|data/xml/player.xml"
    "11|data/xml/parametrosTiposIA.xml"
    "12|data/xml/parametrosBoss.xml"
    "13|data/xml/parametrosVaca.xml"
    "14|data/xml/parametrosOvni.xml"
    "15|data/xml/parametrosBarrilMenu.xml"
    "16|data/xml/crosshair.xml"
    "17|data/nivel_0/tren.xml"
    "18|data/nivel_0/triggers.xml"
    "19|data/nivel_0/colisiones_escenario.xml"
    "20|data/nivel_0/objetos_colision_suelo.xml"
    "21|data/xml/audio.xml"
    "22|data/xml/cutscenes.xml"
    "23|data/xml/logica.xml"
    "24|data/xml/bounding_spheres.xml"
    "25|data/nivel_0/textures.xml"
    "26|data/nivel_0/render.xml"
    "27|data/shaders/Params/*.xml"
    "28|data/xml/cutscenes.xml"
    "29|data/nivel_0/triggers.xml"
    "30|data/nivel_0/objetos_colision_suelo.xml"
    "31|data/nivel_0/scene.xml"
    "32|data/nivel_0/tren.xml")

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(entry ${LOADER_FILES})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 index)
    list(GET parts 1 pattern)
    math(EXPR code "65 + ${index}")
    string(ASCII ${code} pick)
    file(GLOB files "${SOURCE_DIR}/${pattern}")
    foreach(path ${files})
        get_filename_component(name ${path} NAME)
        file(READ ${path} text)
        file(WRITE ${OUT}/${index}_${name} "${pick}${text}")
    endforeach()
endforeach()
