# bash completion for zelvo-cli

_zelvo_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            split | join | info | verify | repair)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
    done
    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "split join info verify repair --help --version" -- "$cur")
        return
    fi

    case $prev in
        -d | --dest)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
        -s | -b | --size | --parts | -m | --max-size | -n | --name | --recovery)
            return
            ;;
    esac

    local options="-h --help --version"
    case $command in
        split) options+=" -s -b --size --parts -m --max-size --crc --no-crc -d --dest -n --name --recovery --delete-source -q --quiet" ;;
        join) options+=" -d --dest --check-crc --no-check-crc --delete-parts --repair -c --stdout -y --yes -q --quiet" ;;
        info) options+=" --json" ;;
        verify) options+=" --check-crc --no-check-crc -q --quiet" ;;
        repair) options+=" -q --quiet" ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # split takes any file, or "-" for standard input; the others take a part 0, found inside
    # folders too.
    if [[ $command == split ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        [[ -z $cur ]] && COMPREPLY+=(-)
    else
        mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.0' -- "$cur")
    fi
}

complete -o filenames -F _zelvo_cli zelvo-cli
