# bash completion for xfertime                             -*- shell-script -*-
#
# Options are whole words that begin with '-' or '/' and ignore case. A word
# that begins with either is completed from the option words, keeping the
# leading character typed and giving the rest in capitals when the word was
# typed in capitals; one that begins with '/' is completed as an absolute path
# too, and then every word offered is shown whole, '/' included, so that the
# options stand apart from the root's names. Any other word is a file name,
# matched without regard to ASCII case as xfertime finds it, except once -size
# is on the line: then the words are byte counts and no name is offered.
# After the '=' of an option that takes a value come that option's usual
# values, and never a file name. The zsh and fish completions follow the same
# rules with the same words.

# A glob for the names that begin with $1 in any ASCII case: each letter in
# brackets with its other case, a blank in brackets of its own (bash does not
# read an escaped one from an expansion), every other character but '/' escaped.
_xfertime_any_case_pattern()
{
    local text=$1 pattern= c i
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        case $c in
        [abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ]) pattern+="[${c,,}${c^^}]" ;;
        [0123456789/]) pattern+=$c ;;
        [[:blank:]]) pattern+="[$c]" ;;
        *) pattern+="\\$c" ;;
        esac
    done
    printf '%s' "$pattern"
}

# The word as the shell will read it: backslashes and quotes taken off.
_xfertime_dequote()
{
    local text=$1 plain= quote= c i
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if [[ $quote == "'" ]]; then
            [[ $c == "'" ]] && quote= || plain+=$c
        elif [[ $c == '\' ]]; then
            ((i++))
            plain+=${text:i:1}
        elif [[ $c == "'" || $c == '"' ]]; then
            if [[ $quote == "$c" ]]; then quote=; elif [[ -z $quote ]]; then quote=$c; else plain+=$c; fi
        else
            plain+=$c
        fi
    done
    printf '%s' "$plain"
}

# The usual values of the option $1 (typed in any case), one a line.
_xfertime_values()
{
    case ${1,,} in
    --baud) printf '%s\n' 110 7200 14400 1000000 2000000 3000000 ;;
    --frame) printf '%s\n' 8N1 7E1 8E1 8N2 7O1 8O1 ;;
    --rtt) printf '%s\n' 0 1 10 16 100 ;;
    --prefixing) printf '%s\n' all cautious minimal ;;
    esac
}

_xfertime()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()

    # A value after an option's '='. bash breaks "--frame=7" into "--frame",
    # "=" and "7" at the '=' of COMP_WORDBREAKS, and then replaces the value
    # alone; without '=' there the word is whole and replaced whole. The value
    # typed is kept, the rest given as the value is written, or in capitals
    # when the value was typed in capitals.
    local option= value= kept=
    if [[ $cur == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 1]}
    elif [[ ${COMP_WORDS[COMP_CWORD - 1]} == = ]] && ((COMP_CWORD > 2)); then
        option=${COMP_WORDS[COMP_CWORD - 2]} value=$cur
    elif [[ $cur == -*=* ]]; then
        option=${cur%%=*} value=${cur#*=} kept=$option=
    fi
    if [[ $option == -* ]]; then
        local known rest
        while IFS= read -r known; do
            [[ ${known,,} == "${value,,}"* ]] || continue
            rest=${known:${#value}}
            [[ $value == *[A-Z]* && $value != *[a-z]* ]] && rest=${rest^^}
            COMPREPLY+=("$kept$value$rest")
        done < <(_xfertime_values "$option")
        return 0
    fi

    # Not offered: -recurse marks the copy the program starts of itself, and
    # -? is a pattern character to the shell. The line options take a value
    # after their '=' and have no '/' spelling.
    local -a options=(-x -r -t -y -k -z -x1k -300 -1200 -2400 -4800 -9600 -19200
        -38400 -57600 -115200 -230400 -460800 -921600
        --baud= -s -p -size -h -v --help --version --rtt= --frame= --packet= --window= --prefixing= --compare=)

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
            [[ $cur == /* && $option == *= ]] && continue
            candidate=${cur:0:1}${option:1}
            [[ $candidate == "$typed"* ]] || continue
            rest=${candidate:${#cur}}
            [[ -n $capitals ]] && rest=${rest^^}
            COMPREPLY+=("$cur$rest")
        done
        if [[ $cur == -* || -n $size_mode ]]; then
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
            return 0
        fi
    elif [[ -n $size_mode ]]; then
        return 0
    fi

    local word pattern name restore
    word=$(_xfertime_dequote "$cur")
    pattern=$(_xfertime_any_case_pattern "$word")
    restore=$(shopt -p nullglob failglob)
    shopt -s nullglob
    shopt -u failglob
    local IFS=
    local -a names=($pattern*)
    eval "$restore"

    if [[ $cur == /* ]]; then
        # Shown whole: with the file-name display bash would drop the '/'
        # and mix the option words in among the root's names.
        for name in "${names[@]}"; do
            [[ -d $name ]] && name+=/
            COMPREPLY+=("$(printf '%q' "$name")")
        done
        compopt +o filenames 2>/dev/null
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace 2>/dev/null
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY+=("${names[@]}")
    fi
    return 0
} &&
    complete -F _xfertime xfertime
