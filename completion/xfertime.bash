# bash completion for xfertime                             -*- shell-script -*-
#
# Options are whole words that begin with '-' or '/' and ignore case. A word
# that begins with either is completed from the option words, keeping the
# leading character typed and giving the rest in capitals when the word was
# typed in capitals; one that begins with '/' is completed as a path too. Any
# other word is a file name, except once -size is on the line: then the words
# are byte counts and no name is offered.

_xfertime()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()

    # Not offered: -recurse marks the copy the program starts of itself, and
    # -? is a pattern character to the shell.
    local -a options=(-x -r -t -y -k -300 -1200 -2400 -4800 -9600 -19200
        -s -p -size -h -v --help --version)

    local i size_mode=
    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
        ((i == COMP_CWORD)) && continue
        case ${COMP_WORDS[i],,} in
        -size | /size) size_mode=1 ;;
        esac
    done

    if [[ $cur == [-/]* ]]; then
        local typed=${cur,,} option candidate rest capitals=
        [[ $cur == *[A-Z]* && $cur != *[a-z]* ]] && capitals=1
        for option in "${options[@]}"; do
            candidate=${cur:0:1}${option:1}
            [[ $candidate == "$typed"* ]] || continue
            rest=${candidate:${#cur}}
            [[ -n $capitals ]] && rest=${rest^^}
            COMPREPLY+=("$cur$rest")
        done
        # A word that begins with '/' is an absolute path as well ('/t' may
        # be heading for /tmp), so the paths are offered beside the options.
        [[ $cur == -* ]] && return 0
    fi

    [[ -n $size_mode ]] && return 0
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
} &&
    complete -F _xfertime xfertime
