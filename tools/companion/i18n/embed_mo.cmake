# Writes a .mo file's bytes as a C++ function: cmake -DMO=FILE -DOUT=FILE.cpp -DNAME=function -P
file(READ ${MO} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from the catalogue by embed_mo.cmake.\n"
     "#include \"tools/companion/i18n/catalogues.h\"\n"
     "namespace i18n {\nnamespace {\nconst unsigned char mo[${size}] = {\n${bytes}\n};\n}\n"
     "Bytes ${NAME}() { return {mo, sizeof mo}; }\n}\n")
