# Types command lines into a real interactive bash on a pseudo-terminal, the
# completion loaded, and writes what bash lists for each after two Tabs, as a
# user sees it: one match a line, then a line holding only "--".
#   zsh -f bash_listing.zsh COMPLETION_FILE OUTPUT LINE...
zmodload zsh/zpty || exit 2
completion_file=$1 output=$2
shift 2
: >$output
# With echo on: readline echoes what is typed, and redraws the line after a
# listing, only on a terminal that echoes.
zpty -e session env TERM=dumb bash --norc --noprofile -i || exit 2
# The prompt is written in two quoted halves so that the echo of this line
# is not taken for it.
zpty -w session "bind 'set enable-bracketed-paste off'; bind 'set completion-display-width 0';\
 bind 'set completion-query-items 100000'; bind 'set page-completions off';\
 . ${(q)completion_file} || exit 3; PS1='<re''ady> '"
zpty -r session screen '*<ready> *' || exit 2
integer round=0
for line in "$@"; do
    zpty -w -n session "$line"$'\t\t'
    # The rest of the line typed, then the listing up to the prompt drawn again.
    zpty -r session screen '*<ready> *' || exit 2
    listing=${screen%%<ready> *}
    listing=${listing#*$'\n'}
    for match in ${(f)listing//$'\r'/}; do
        print -r -- $match >>$output
    done
    print -r -- -- >>$output
    # The line dropped, and a command whose output alone ends the round.
    (( round++ ))
    zpty -w session $'\C-u'"echo en''d-$round"
    zpty -r session screen "*end-$round"$'\r\n<ready> ' || exit 2
done
zpty -w session 'exit'
while zpty -r session screen; do :; done
zpty -d session
