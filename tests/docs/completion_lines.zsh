# Completes command lines in a real interactive shell on a pseudo-terminal and
# writes what each line became:
#   zsh -f completion_lines.zsh zsh COMPLETION_DIR OUTPUT LINE...
#     a zsh with the completion system loaded over the directory that holds
#     _xfertime;
#   zsh -f completion_lines.zsh bash COMPLETION_FILE HELPERS OUTPUT LINE...
#     a bash with the completion loaded, over the bash-completion package's
#     helpers when HELPERS names them.
# Each LINE is typed as keys (a \C-b moves the cursor back one character); one
# that ends in a Tab is completed by that Tab alone, any other has every match
# of the word under the cursor put on the line (zsh's _all_matches, readline's
# insert-completions). Then the line is written to OUTPUT: the line as it
# stands, then its words without their quoting, separated by tabs; one line
# each.
zmodload zsh/zpty || exit 2
shell=$1
if [[ $shell == zsh ]]; then
    completion_dir=$2 output=$3
    shift 3
    : >$output
    zpty session zsh -f -i || exit 2
    zpty -w session "PS1='> '; bindkey -e; fpath=(${(q)completion_dir} \$fpath); autoload -Uz compinit; compinit -u -D"
    zpty -w session "zle -C all-matches complete-word _generic; bindkey '^Xa' all-matches"
    zpty -w session "zstyle ':completion:all-matches::::' completer _all_matches _complete"
    zpty -w session "zstyle ':completion:all-matches:*' insert true"
    zpty -w session "write-line() { print -r -- \"\$BUFFER\"\$'\\t'\"\${(pj:\\t:)\${(@Q)\${(z)BUFFER}}}\" >>${(q)output}; BUFFER= }"
    zpty -w session "zle -N write-line; bindkey '^Xp' write-line"
else
    completion_file=$2 helpers=$3 output=$4
    shift 4
    : >$output
    zpty -e session env TERM=dumb bash --norc --noprofile -i || exit 2
    [[ -n $helpers ]] && zpty -w session ". ${(q)helpers} || exit 3"
    # The words are read back with globbing off, so that a pattern stays as it is.
    zpty -w session "bind 'set enable-bracketed-paste off'; . ${(q)completion_file} || exit 3"
    zpty -w session "write_line() { local -a words; set -f; eval \"words=(\$READLINE_LINE)\"; set +f;\
 local IFS=\$'\\t'; printf '%s\\t%s\\n' \"\$READLINE_LINE\" \"\${words[*]}\" >>${(q)output}; READLINE_LINE=; }"
    zpty -w session "bind '\"\\C-xa\": insert-completions'; bind -x '\"\\C-xp\": write_line'; PS1='<re''ady> '"
    zpty -r session screen '*<ready> *' || exit 2
fi
for line in "$@"; do
    [[ $line == *$'\t' ]] || line+=$'\C-xa'
    zpty -w -n session "$line"$'\C-xp'
done
zpty -w session 'exit'
while zpty -r session screen; do :; done
zpty -d session
