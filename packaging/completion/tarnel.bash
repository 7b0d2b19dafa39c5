# bash completion for tarnel(1): its options and their values; after a check of files (-c, the
# form -TestFile) SFV files and MD5 and SHA lists, after a folder check or a creation run (-r,
# --create, the forms -TestFolder and -CreateSFVFile) folders, otherwise files and folders.

# The lists whose names say what they are (by their ending, in either case, or MD5SUMS and its
# kin) and folders.
_tarnel_lists()
{
    _filedir '@(sfv|md5|sha1|sha224|sha256|sha384|sha512)?(sum|sums)'
    local IFS=$'\n'
    COMPREPLY+=($(compgen -f -X '!?(*/)@(MD5|SHA1|SHA224|SHA256|SHA384|SHA512)SUMS?(.txt)' -- "$cur"))
}

_tarnel()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --settings)
            _filedir
            return
            ;;
        --type)
            COMPREPLY=($(compgen -W 'sfv md5 sha1 sha224 sha256 sha384 sha512' -- "$cur"))
            return
            ;;
        --color)
            if $split; then
                COMPREPLY=($(compgen -W 'auto always never settings' -- "$cur"))
                return
            fi
            ;;
        -o | --set)
            return
            ;;
    esac
    $split && return

    # What the paths are: options may come anywhere, "--" ends them.
    local i word kind= options=1 ended=
    for ((i = 1; i < ${#words[@]}; i++)); do
        word=${words[i]}
        if ((i == cword)) || [[ $ended ]]; then
            continue
        elif [[ $word == -- ]]; then
            ended=1
            ((i < cword)) && options=
        elif [[ $word =~ ^(--check|-TestFileS?|-[hq]*c[hq]*)$ ]]; then
            kind=lists
        elif [[ $word =~ ^(--recursive|--create|-TestFolderS?|-CreateSFVFileS?|-[hq]*r[hq]*)$ ]]; then
            kind=folders
        fi
    done

    if [[ $options && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-c --check -r --recursive --create --pick -q --quiet --status -o
            --set --color --color= --type --all-lists --unlisted --strict --tsv --settings -h --help
            --version -TestFile -TestFileS -TestFolder -TestFolderS -CreateSFVFile
            -CreateSFVFileS' -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
        return
    fi
    case $kind in
        lists) _tarnel_lists ;;
        folders) _filedir -d ;;
        *) _filedir ;;
    esac
} &&
    complete -F _tarnel tarnel
