# fish completion for xfertime.
#
# Options are whole words that begin with '-' or '/' and ignore case. A word
# that begins with either is completed from the option words, keeping the
# leading character typed and giving the rest in capitals when the word was
# typed in capitals; one that begins with '/' is completed as an absolute path
# too. Any other word is a file name, found without regard to case (fish
# prefers the names in the case typed when there are any), except once -size
# is on the line: then the words are byte counts and no name is offered. The
# bash and zsh completions follow the same rules with the same words.

# Whether -size stands on the line anywhere but in the word being completed.
function __xfertime_size_mode
    set -l all (commandline -o)
    set -l current (math (count (commandline -opc)) + 1)
    for i in (seq 2 (count $all))
        test $i -eq $current; and continue
        switch (string lower -- $all[$i])
            case -size /size
                return 0
        end
    end
    return 1
end

function __xfertime_option_words
    set -l typed (commandline -ct)
    string match -qr '^[-/]' -- $typed; or return
    # Not offered: -recurse marks the copy the program starts of itself, and
    # -? is a pattern character to the shell. The line options take a value
    # after their '=' and have no '/' spelling.
    set -l options -x -r -t -y -k -300 -1200 -2400 -4800 -9600 -19200 \
        -38400 -57600 -115200 -230400 -460800 -921600 \
        -s -p -size -h -v --help --version --rtt= --frame=
    set -l lead (string sub -l 1 -- $typed)
    set -l lower (string lower -- $typed)
    set -l capitals
    if string match -qr '[A-Z]' -- $typed; and not string match -qr '[a-z]' -- $typed
        set capitals 1
    end
    for option in $options
        if test $lead = /; and string match -q -- '*=' $option
            continue
        end
        set -l candidate $lead(string sub -s 2 -- $option)
        test "$(string sub -l (string length -- $typed) -- $candidate)" = "$lower"; or continue
        set -l rest (string sub -s (math (string length -- $typed) + 1) -- $candidate)
        test -n "$capitals"; and set rest (string upper -- $rest)
        printf '%s\n' $typed$rest
    end
end

# File names, in fish's own way, for every word but an option's and none in
# size mode.
function __xfertime_takes_names
    string match -qr '^-' -- (commandline -ct); and return 1
    not __xfertime_size_mode
end

complete -c xfertime -a '(__xfertime_option_words)'
complete -c xfertime -n 'not __xfertime_takes_names' -f
