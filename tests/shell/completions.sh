#!/usr/bin/env bash
# The shell completions of zelvo-cli ($1) in the folder $2, each loaded in its real shell: the
# five commands are offered first, and every option of --help is offered after one of them.
set -euo pipefail
cli=$1
completions=$2
source "$(dirname "$0")/help_options.sh"
fail() { echo "completions: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commands="split join info verify repair"
options=$(help_options "$cli")
[ -n "$options" ] || fail "zelvo-cli --help lists no option"

# Every line of $2 (the options, or the commands) is a word of the candidates in file $3.
offers_all() {
  local shell=$1 wanted=$2 candidates=$3 word
  for word in $wanted; do
    grep -qE -- "(^|[^A-Za-z-])$word([^A-Za-z-]|\$)" "$candidates" || fail "$shell does not offer $word"
  done
}

# bash: call the completion function as bash would.
bash -c '
  source "$1"
  complete_line() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _zelvo_cli; printf "%s\n" "${COMPREPLY[@]}"; }
  complete_line zelvo-cli "" >"$2/bash-commands"
  for command in split join info verify repair; do complete_line zelvo-cli "$command" -; done >"$2/bash-options"
' bash "$completions/zelvo-cli.bash" "$work"
offers_all bash "$commands" "$work/bash-commands"
offers_all bash "$options" "$work/bash-options"

# fish: its own completion query.
if command -v fish >/dev/null; then
  fish --no-config -n "$completions/zelvo-cli.fish" || fail "fish cannot parse its completion"
  fish --no-config -c "source '$completions/zelvo-cli.fish'; complete -C 'zelvo-cli '" >"$work/fish-commands"
  fish --no-config -c "source '$completions/zelvo-cli.fish'
    for command in $commands; complete -C \"zelvo-cli \$command -\"; end" >"$work/fish-options"
  offers_all fish "$commands" "$work/fish-commands"
  offers_all fish "$options" "$work/fish-options"
  # join, info and verify complete folders and part 0 files only; split completes any file.
  mkdir -p "$work/files/sub"
  touch "$work/files/datos.0" "$work/files/datos.1" "$work/files/notas.txt" "$work/files/raro.10"
  for command in join info verify split; do
    (cd "$work/files" && fish --no-config -c "source '$completions/zelvo-cli.fish'; complete -C 'zelvo-cli $command '") |
      sort >"$work/fish-$command-files"
  done
  for command in join info verify; do
    [ "$(tr '\n' ' ' <"$work/fish-$command-files")" = "datos.0 sub/ " ] ||
      fail "fish offers for $command: $(tr '\n' ' ' <"$work/fish-$command-files")"
  done
  # split also offers "-", standard input.
  [ "$(tr '\n' ' ' <"$work/fish-split-files")" = $'-\tla entrada estándar (necesita -n) datos.0 datos.1 notas.txt raro.10 sub/ ' ] ||
    fail "fish offers for split: $(tr '\n' ' ' <"$work/fish-split-files")"
else
  fail "fish is not installed (scripts/setup-debian.sh installs it)"
fi

# zsh: a real interactive shell on a pseudo-terminal, with Tab pressed twice to list.
if command -v zsh >/dev/null; then
  zsh -n "$completions/_zelvo-cli" || fail "zsh cannot parse its completion"
  mkdir "$work/fpath"
  cp "$completions/_zelvo-cli" "$work/fpath/"
  timeout 120 zsh -f -c '
    zmodload zsh/zpty
    zpty shell zsh -f -i
    zpty -w shell "PS1=\"> \"; fpath=($1 \$fpath); autoload -U compinit; compinit -u -D; unsetopt beep"
    # Each listing ends with its last entry; read up to it, then clear the line.
    zpty -w -n shell $'"'"'zelvo-cli \t\t'"'"'
    zpty -r shell listing "*verify*"
    print -r -- $listing >$2/zsh-commands
    for command in split join info verify repair; do
      zpty -w -n shell $'"'"'\x15'"'"'"zelvo-cli $command -"$'"'"'\t\t'"'"'
      zpty -r shell listing "*--version*"
      print -r -- $listing >>$2/zsh-options
    done
    zpty -d shell
  ' zsh "$work/fpath" "$work" || fail "zsh did not list the completions"
  # The terminal's control sequences out, so that words stand alone.
  for listing in "$work"/zsh-*; do
    sed -i -E 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$listing"
  done
  offers_all zsh "$commands" "$work/zsh-commands"
  offers_all zsh "$options" "$work/zsh-options"
else
  fail "zsh is not installed (scripts/setup-debian.sh installs it)"
fi
echo "completions: bash, fish and zsh offer the 4 commands and $(wc -l <<<"$options") options"
