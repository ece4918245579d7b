# fish completion for zelvo-cli

set -l commands split join info verify repair
complete -c zelvo-cli -f
complete -c zelvo-cli -n "not __fish_seen_subcommand_from $commands" -a split -d 'corta un archivo en partes numeradas'
complete -c zelvo-cli -n "not __fish_seen_subcommand_from $commands" -a join -d 'reconstruye el archivo original'
complete -c zelvo-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'muestra la cabecera de la parte 0'
complete -c zelvo-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'comprueba un juego de partes'
complete -c zelvo-cli -n "not __fish_seen_subcommand_from $commands" -a repair -d 'reconstruye las partes dañadas o que faltan'
complete -c zelvo-cli -s h -l help -d 'muestra la ayuda'
complete -c zelvo-cli -l version -d 'muestra el nombre y la versión'

# split takes any file, or "-" for standard input
set -l split "__fish_seen_subcommand_from split"
complete -c zelvo-cli -n $split -F
complete -c zelvo-cli -n $split -a - -d 'la entrada estándar (necesita -n)'
complete -c zelvo-cli -n $split -s s -s b -l size -x -d 'tamaño de cada parte (100M, 1.5GB...)'
complete -c zelvo-cli -n $split -l parts -x -d 'número de partes'
complete -c zelvo-cli -n $split -s m -l max-size -x -d 'tamaño máximo de cada archivo, cabecera incluida'
complete -c zelvo-cli -n $split -l crc -d 'guarda el CRC-32 (por omisión)'
complete -c zelvo-cli -n $split -l no-crc -d 'no guarda el CRC-32'
complete -c zelvo-cli -n $split -s d -l dest -x -a '(__fish_complete_directories)' -d 'carpeta de las partes'
complete -c zelvo-cli -n $split -s n -l name -x -d 'nombre base de las partes'
complete -c zelvo-cli -n $split -l recovery -x -d 'datos de recuperación PAR2 para N partes'
complete -c zelvo-cli -n $split -l delete-source -d 'borra el archivo tras cortarlo'
complete -c zelvo-cli -n $split -s q -l quiet -d 'nada en la salida estándar'

# join, info, verify and repair take a part 0: offer folders, to walk into, and files ending in ".0"
function __zelvo_cli_part0s
    set -l token (commandline -ct)
    for folder in $token*/
        printf '%s\n' $folder
    end
    for part in $token*.0
        test -f $part; and printf '%s\n' $part
    end
end
set -l readers "__fish_seen_subcommand_from join info verify repair"
complete -c zelvo-cli -n $readers -x -a '(__zelvo_cli_part0s)'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join" -s d -l dest -x -a '(__fish_complete_directories)' -d 'carpeta del archivo reconstruido'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join verify" -l check-crc -d 'comprueba el CRC-32 (por omisión)'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join verify" -l no-check-crc -d 'no comprueba el CRC-32'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join" -l delete-parts -d 'borra las partes tras la unión'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join" -l repair -d 'reconstruye antes las partes dañadas o que faltan'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join" -s c -l stdout -d 'escribe el archivo en la salida estándar'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join" -s y -l yes -d 'sobre-escribe sin preguntar'
complete -c zelvo-cli -n "__fish_seen_subcommand_from join verify repair" -s q -l quiet -d 'nada en la salida estándar'
complete -c zelvo-cli -n "__fish_seen_subcommand_from info" -l json -d 'como objeto JSON'
