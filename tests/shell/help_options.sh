# Sourced by the documentation tests: help_options PROGRAM prints, one a line, every option that
# PROGRAM --help lists in its option column (lines that start with two blanks and a dash).
help_options() {
  "$1" --help | grep -E '^  -' | sed -E 's/^ +//; s/ {2,}.*//' |
    grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[ ,]//' | sort -u
}
