# Completes command lines in a real interactive zsh on a pseudo-terminal, with
# the completion system loaded over the directory that holds _xfertime.
#   zsh -f zsh_completion.zsh COMPLETION_DIR OUTPUT LINE...
# Each LINE is typed as keys (a \C-b moves the cursor back one character), then
# every match of the word under the cursor is put on the line, and the line is
# written to OUTPUT: the line as it stands, then its words without their
# quoting, separated by tabs; one line each.
zmodload zsh/zpty || exit 2
completion_dir=$1 output=$2
shift 2
: >$output
zpty session zsh -f -i || exit 2
zpty -w session "PS1='> '; bindkey -e; fpath=(${(q)completion_dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w session "zle -C all-matches complete-word _generic; bindkey '^Xa' all-matches"
zpty -w session "zstyle ':completion:all-matches::::' completer _all_matches _complete"
zpty -w session "zstyle ':completion:all-matches:*' insert true"
zpty -w session "write-line() { print -r -- \"\$BUFFER\"\$'\\t'\"\${(pj:\\t:)\${(@Q)\${(z)BUFFER}}}\" >>${(q)output}; BUFFER= }"
zpty -w session "zle -N write-line; bindkey '^Xp' write-line"
for line in "$@"; do
    zpty -w -n session "$line"$'\C-xa\C-xp'
done
zpty -w session 'exit'
while zpty -r session screen; do :; done
zpty -d session
