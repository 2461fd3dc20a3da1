# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of reelwick-cli: its commands, each command's options and the values they
# take from a fixed list, and files for the rest. Loaded by bash-completion.

_reelwick_cli_list() {
    # One item of a comma-separated list: the part before the last comma stays as typed.
    local items=$1 prefix=
    [[ $cur == *,* ]] && prefix=${cur%,*},
    COMPREPLY=($(compgen -P "$prefix" -W "$items" -- "${cur##*,}"))
    compopt -o nospace
}

_reelwick_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="compress cut dump edit fixtime help info levels map resave splice split state timeline"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]} options=
    case $command in
    compress)
        options="--lan --before --after --events --force"
        case $prev in
        --before | --after) return ;;
        --events)
            _reelwick_cli_list "frag connect centerprint pause print stufftext updatecolors
                damage killedmonster foundsecret"
            return
            ;;
        esac
        ;;
    cut)
        options="--blocks --time --force"
        [[ $prev == --blocks || $prev == --time ]] && return
        ;;
    dump)
        options="--block --json --readable"
        [[ $prev == --block ]] && return
        ;;
    edit)
        options="--delete-blocks --keep-blocks --force --delete-messages --set-text --fix-time
            --step"
        case $prev in
        --delete-blocks | --keep-blocks | --delete-messages | --set-text) return ;;
        --fix-time)
            COMPREPLY=($(compgen -W "standardize linearize" -- "$cur"))
            return
            ;;
        --step)
            COMPREPLY=($(compgen -W "internet lan" -- "$cur"))
            return
            ;;
        esac
        ;;
    fixtime)
        options="--method --step --select --force"
        case $prev in
        --select) return ;;
        --method)
            COMPREPLY=($(compgen -W "standardize selected linearize" -- "$cur"))
            return
            ;;
        --step)
            COMPREPLY=($(compgen -W "internet lan" -- "$cur"))
            return
            ;;
        esac
        ;;
    levels) options="--csv --json" ;;
    map)
        options="-o --level --block --size --maps"
        case $prev in
        --level | --block | --size) return ;;
        --maps)
            _filedir -d
            return
            ;;
        -o)
            _filedir '@(svg|png)'
            return
            ;;
        esac
        ;;
    split)
        options="--level --overwrite"
        [[ $prev == --level ]] && return
        ;;
    state)
        options="--block --json"
        [[ $prev == --block ]] && return
        ;;
    timeline)
        options="--csv --events"
        if [[ $prev == --events ]]; then
            _reelwick_cli_list "frag name print centerprint stufftext pause damage killedmonster
                foundsecret signon levelchange intermission finale cutscene disconnect made"
            return
        fi
        ;;
    resave | splice) options="--force" ;;
    info) ;;
    *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    else
        _filedir
    fi
}
complete -F _reelwick_cli reelwick-cli
