# bash completion for tarnel(1): its options, then SFV files and MD5 and SHA lists after the file
# options and folders after the folder and creation options.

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
    local cur prev words cword
    _init_completion || return

    local i option=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -TestFile | -TestFileS | -TestFolder | -TestFolderS | -CreateSFVFile | -CreateSFVFileS)
                option=${words[i]}
                break
                ;;
        esac
    done

    case $option in
        -TestFile | -TestFileS)
            _tarnel_lists
            return
            ;;
        -TestFolder | -TestFolderS | -CreateSFVFile | -CreateSFVFileS)
            _filedir -d
            return
            ;;
    esac

    if [[ $prev == --settings ]]; then
        _filedir
        return
    fi
    COMPREPLY=($(compgen -W '-TestFile -TestFileS -TestFolder -TestFolderS -CreateSFVFile
        -CreateSFVFileS --tsv --settings --help -h --version' -- "$cur"))
} &&
    complete -F _tarnel tarnel
