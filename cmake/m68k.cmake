# 68000 programs of our own, built with GNU binutils.
foreach(tool as ld objdump)
    string(TOUPPER ${tool} name)
    find_program(M68K_${name} NAMES m68k-linux-gnu-${tool} m68k-elf-${tool} REQUIRED)
endforeach()

set(M68K_AS_FLAGS -m68000 --register-prefix-optional -I${PROJECT_SOURCE_DIR})

# Assembles `source` into the raw image `output`, linked to run at `address`.
# Further arguments name the files that it includes.
function(add_m68k_image target source address output)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}.o)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${M68K_AS} ${M68K_AS_FLAGS} -o ${object} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        COMMAND ${M68K_LD} -Ttext=${address} -e ${address} --oformat binary -o ${output} ${object}
        DEPENDS ${source} ${ARGN}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
